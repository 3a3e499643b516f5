// The stored keys and options of the data search.
#include "app/search_settings.h"

#include <array>

namespace kibako::app {

namespace {

// The key value names in key order: index i names value Key(i+1), so SearchKeySetting(0) is "Key1"
// and SearchKeySetting(13) is "Key14".
constexpr std::array<std::string_view, search::kMaxKeys> kKeyNames = {
    "Key1", "Key2", "Key3",  "Key4",  "Key5",  "Key6",  "Key7",
    "Key8", "Key9", "Key10", "Key11", "Key12", "Key13", "Key14"};

}  // namespace

TextSetting SearchKeySetting(int index) {
  // `at` throws std::out_of_range for an index outside 0..kMaxKeys-1 rather than reading past the
  // table. The Cp932Data kind with an empty default makes an absent key read back as no bytes.
  return TextSetting{kSearchKeysSection, kKeyNames.at(static_cast<size_t>(index)), "", TextKind::Cp932Data};
}

search::SearchKeysValues ReadSearchKeys(const platform::ProfileStore& store) {
  search::SearchKeysValues v;
  for (int i = 0; i < search::kMaxKeys; ++i) v.keys[i] = ReadCp932(store, SearchKeySetting(i));
  // Read through ReadInt, so a stored count outside 0..14 comes back as the default 1.
  v.nKeys = ReadInt(store, kSearchNKeys);
  v.exact = ReadInt(store, kSearchExact);
  v.dstCase = ReadInt(store, kSearchDstCase);
  // SType and DType accept only 0..2; anything else stored reads as 0.
  v.sType = ReadInt(store, kSearchSType);
  v.dType = ReadInt(store, kSearchDType);
  return v;
}

void WriteSearchKeys(platform::ProfileStore& store, const search::SearchKeysValues& v) {
  // A failed write loses only the remembered keys; the search itself goes on.
  for (int i = 0; i < search::kMaxKeys; ++i) WriteCp932(store, SearchKeySetting(i), v.keys[i]);
  WriteInt(store, kSearchNKeys, v.nKeys);
  WriteInt(store, kSearchExact, v.exact);
  WriteInt(store, kSearchDstCase, v.dstCase);
  WriteInt(store, kSearchSType, v.sType);
  WriteInt(store, kSearchDType, v.dType);
}

search::SearchDialogSettings ReadSearchDialogSettings(const platform::ProfileStore& store) {
  search::SearchDialogSettings s;
  s.last = ReadSearchKeys(store);
  // The case box starts from KibOpt's bDstUp, not from the last search's DstCase, which
  // `last.dstCase` holds separately.
  s.initialCase = ReadFlag(store, kKibOptDstUp);
  // Read as an int, not a flag, because the value 2 (Word 6/7 documents) must stay distinct from
  // 1.
  s.binarySearch = ReadInt(store, kKibOptBinSearchOpt);
  s.listAfterSearch = ReadFlag(store, kOptListAfterSearch);
  s.simpleDialog = ReadFlag(store, kOptStdDlg);
  return s;
}

}  // namespace kibako::app
