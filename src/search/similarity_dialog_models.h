// The dialogs of the similarity commands as models: "類似検索", "類似データ検索" and
// "重複チェック".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/similarity_search.h"

namespace kibako::search {

// The index field of both similarity dialogs: at most kIndexMaxChars half-width digits, starting
// at "70", with a drop-down list of "10" to "90".
class SimilarityIndexField {
 public:
  static constexpr size_t kIndexMaxChars = 2;

  // The drop-down list: "10", "20", ..., "90".
  static std::vector<std::string> Choices();
  // "半角数字で指定してください" when the text holds anything but the half-width digits 0-9, or
  // more than kIndexMaxChars of them (the field itself takes no more); nullopt otherwise. An
  // empty field is accepted and means 0.
  std::optional<std::string> Validate() const;
  // The index typed, 0..99. Requires: Validate() returned nullopt.
  int Index() const;

  std::string indexText = std::to_string(kDefaultSimilarityIndex);  // UTF-8, as typed
};

// "類似検索": 検索テキスト(T) and 一致指数 0 ～ 99(I), button 検索(S).
class SimilarTextDialogModel {
 public:
  // The text starts as the editor's selected block (CP932), or empty without one.
  explicit SimilarTextDialogModel(std::string selectedBlock = {})
      : text(std::move(selectedBlock)) {}

  std::optional<std::string> Validate() const { return index.Validate(); }
  bool IsEnabled() const { return true; }
  // An empty text ends the command without a search.
  bool HasText() const { return !text.empty(); }

  std::string text;  // CP932: the query is built from these bytes
  SimilarityIndexField index;
};

// "類似データ検索": only 一致指数 0～99 (I).
class SimilarDataDialogModel {
 public:
  std::optional<std::string> Validate() const { return index.Validate(); }
  bool IsEnabled() const { return true; }

  SimilarityIndexField index;
};

// "重複チェック": 基準(&K) あまく / ややあまく / 厳しく, starting at 厳しく.
class DuplicateCheckDialogModel {
 public:
  struct Choice {
    DuplicateLevel level;
    std::string_view label;
  };
  // The three levels in list order with their labels.
  static std::vector<Choice> Choices();
  // A choice of a list cannot be wrong: nothing is refused.
  std::optional<std::string> Validate() const { return std::nullopt; }
  bool IsEnabled() const { return true; }
  int Index() const { return DuplicateThreshold(level); }

  DuplicateLevel level = kDefaultDuplicateLevel;
};

}  // namespace kibako::search
