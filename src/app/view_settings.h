// The settings a window takes when it is created and keeps for its lifetime: editing options,
// layout, display, font, colours and the character lists; read all at once and written all at
// once when the user stores them.
#pragma once

#include <string>

#include "app/color_settings.h"
#include "app/settings.h"

namespace kibako::app {

// The screen mode (`ScrMode`).
enum class ScreenMode { FastA = 0, Standard = 1, FastB = 2 };

// The editor font: the fields of a LOGFONT.
struct FontSettings {
  std::string name = "ＭＳ 明朝";  // UTF-8
  int size = -15;                  // height in logical units; negative: character height
  int escapement = 0;
  int orientation = 0;
  int weight = 400;
  int italic = 0;
  bool operator==(const FontSettings&) const = default;
};

FontSettings ReadFontSettings(const platform::ProfileStore& store);
platform::FileStatus WriteFontSettings(platform::ProfileStore& store, const FontSettings& font);

// One window's settings. Numeric values are within their settings' accepted values; the
// character lists are CP932 bytes.
struct ViewSettings {
  bool kinsoku = true;
  bool autoIndent = false;
  bool autoSave = true;
  int autoInterval = 90;   // seconds, 1-360
  bool backup = true;
  bool freeCur = false;
  bool useTabCode = true;
  int tabNum = 8;          // 1-16
  int width = 76;          // half-width columns, 5-255
  bool regExp = false;
  bool emptyWin = false;
  ScreenMode scrMode = ScreenMode::FastA;
  bool markKeys = false;
  bool wordWrap = false;
  bool wordComp = false;
  bool justification = false;
  bool stdBlkDel = true;
  bool fastScr = true;
  bool listAfterSearch = false;
  bool initDialog = true;
  int prop = 100;          // percent, 50-200 in steps of 10
  int lineSpacing = 5;     // 8 小, 5 中(標準), 2 大
  bool ime = true;
  int mru = 8;             // 1-8
  bool ruler = false;
  bool useScrBar = true;
  bool showCr = true;
  bool resume = true;
  bool hoshie = false;
  bool dontShowOpening = false;
  bool dontShowUserInput = false;
  std::string asvPath;     // UTF-8 folder
  std::string filter;      // UTF-8
  std::string kinLeft;     // CP932: may not begin a line
  std::string kinRight;    // CP932: may not end a line
  std::string stopAt;      // CP932: word moves stop before these
  std::string stopNext;    // CP932: word moves stop after these
  FontSettings font;
  ColorSettings colors;
  bool operator==(const ViewSettings&) const = default;
};

// Reads every view setting (when a view is created). Absent values give their defaults.
ViewSettings ReadViewSettings(const platform::ProfileStore& store, const SystemColors& system);
// Writes every view setting (記憶) in one update of the store.
platform::FileStatus WriteViewSettings(platform::ProfileStore& store, const ViewSettings& v);
// Writes `MarkKeys` alone (when the user toggles the marking of searched words).
platform::FileStatus WriteMarkKeys(platform::ProfileStore& store, bool on);

}  // namespace kibako::app
