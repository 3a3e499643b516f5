// The search dialog ("データ検索") as a model: fourteen keys with their type buttons, the count
// of ordinary keys, targets, methods, options, the date toggle, the last search and the
// binary-data options ("特殊設定").
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_condition.h"

namespace kibako::search {

// What the dialog reads from the settings when it opens (the caller reads the profile).
struct SearchDialogSettings {
  SearchKeysValues last;        // `SearchKeys`
  bool initialCase = false;     // `KibOpt` / `bDstUp`
  int binarySearch = 2;         // `KibOpt` / `BinSerachOpt`
  bool listAfterSearch = false; // `OptSection` / `ListAfterSearch`
  bool simpleDialog = true;     // `OptSection` / `StdDlg`
};

enum class SearchDialogButton { Date, String, Tree, Dictionary, Special, Previous, Search, Cancel };

class SearchDialogModel {
 public:
  // A new dialog: every key empty and ordinary, the target all, the method fast, one match
  // required, case distinction from bDstUp, strict and list-after-search from the settings.
  SearchDialogModel(const SearchDialogSettings& settings, bool hasFoundSet);

  static std::string_view Caption();

  const std::string& Key(int i) const { return input_.keys[i]; }
  // Sets a key field (CP932, cut to 64 bytes without splitting a character). A date field is
  // read-only: false and nothing changes.
  bool SetKey(int i, std::string_view cp932);
  bool IsReadOnly(int i) const { return dateField_[i]; }

  // The type button: state 0 "  " (ordinary), 1 "優", 2 "否"; each click moves to the next.
  int TypeState(int i) const { return input_.buttonStates[i]; }
  void CycleType(int i);
  static std::string_view TypeLabel(int state);

  // "/ %d 個": the number of non-empty ordinary keys.
  int OrdinaryKeyCount() const;
  std::string OrdinaryCountLabel() const;

  // "日付入力(D)" on field i: fills it with the date keyword of the given day in display form
  // ("日付20" + two-digit year + "年" + month + "月" + day + "日") and makes it read-only; on a
  // date field, empties it and makes it editable again.
  void ToggleDate(int i, int year, int month, int day);

  // Target 0 all, 1 narrow, 2 add; narrow and add are disabled without a found set.
  int target() const { return input_.target; }
  void SetTarget(int t);
  bool IsTargetEnabled(int t) const { return t == 0 || hasFoundSet_; }
  int method() const { return input_.method; }  // 0 fast, 1 normal, 2 full text
  void SetMethod(int m) { input_.method = m < 0 || m > 2 ? 0 : m; }
  int requiredIndex() const { return input_.requiredIndex; }  // the "一致数(N)" item 0..14
  void SetRequiredIndex(int n) { input_.requiredIndex = n < 0 || n > kMaxKeys ? 1 : n; }
  bool caseSensitive() const { return input_.caseSensitive; }
  void SetCaseSensitive(bool on) { input_.caseSensitive = on; }
  bool strict() const { return input_.strict; }
  void SetStrict(bool on) { input_.strict = on; }
  bool listAfterSearch() const { return listAfterSearch_; }
  void SetListAfterSearch(bool on) { listAfterSearch_ = on; }
  int binarySearch() const { return binarySearch_; }
  // "特殊設定": 0 not searched, 1 searched, 2 as Word 6/7 documents.
  void SetBinarySearch(int option) { binarySearch_ = option < 0 || option > 2 ? 2 : option; }
  static std::vector<std::string_view> BinaryOptionLabels();

  // With StdDlg on, "木構造(K)", "辞書(J)", "特殊設定(S)" and "文字列(M)" are hidden.
  bool IsVisible(SearchDialogButton b) const;
  static std::string_view ButtonLabel(SearchDialogButton b);

  // "前回(Z)": keys, types and options of the last search; stored date keys in display form
  // become date fields again.
  void LoadPrevious();

  // "検索(S)": the condition to run and what goes back to the settings.
  struct Accepted {
    SearchCondition condition;
    SearchKeysValues store;   // `SearchKeys`
    bool listAfterSearch;     // `ListAfterSearch`
    int binarySearch;         // `BinSerachOpt`
  };
  Accepted Accept() const;

 private:
  SearchDialogSettings settings_;
  bool hasFoundSet_;
  SearchDialogInput input_;
  std::array<bool, kMaxKeys> dateField_{};
  bool listAfterSearch_;
  int binarySearch_;
};

}  // namespace kibako::search
