// The similarity dialog models: the digits-only index field and the duplicate levels.
#include "search/similarity_dialog_models.h"

#include "search/similarity_messages.h"

namespace kibako::search {

std::vector<std::string> SimilarityIndexField::Choices() {
  std::vector<std::string> out;
  for (int i = 10; i <= 90; i += 10) out.push_back(std::to_string(i));
  return out;
}

std::optional<std::string> SimilarityIndexField::Validate() const {
  // Bytes outside '0'..'9' include every full-width digit, sign and blank: all refused.
  if (indexText.size() > kIndexMaxChars) return std::string(msg::kIndexDigitsOnly);
  for (char c : indexText) {
    if (c < '0' || c > '9') return std::string(msg::kIndexDigitsOnly);
  }
  return std::nullopt;
}

int SimilarityIndexField::Index() const {
  int value = 0;
  for (char c : indexText) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > 99) return 99;
  }
  return value;
}

std::vector<DuplicateCheckDialogModel::Choice> DuplicateCheckDialogModel::Choices() {
  return {{DuplicateLevel::Loose, msg::kLevelLoose},
          {DuplicateLevel::Medium, msg::kLevelMedium},
          {DuplicateLevel::Strict, msg::kLevelStrict}};
}

}  // namespace kibako::search
