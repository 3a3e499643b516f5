// The requests one main window sends another (end all, save and close all, close the file, come
// to the front), their wire form, and what a window does with one it receives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kibako::app {

class CUmeDoc;

enum class InstanceRequest {
  EndAll,           // 木箱の情報を終了: close the window, asking about changes as usual
  SaveAndCloseAll,  // すべてを保存して閉じる: save without asking, then close the window
  CloseFile,        // close the file, asking as 閉じる does; the window stays
  Activate,         // come to the front (次のｳｲﾝﾄﾞｳ表示, ｳｲﾝﾄﾞｳ一覧選択)
};

// The text a request travels as, and back; nullopt for a text that is no request.
std::string EncodeInstanceRequest(InstanceRequest request);
std::optional<InstanceRequest> DecodeInstanceRequest(std::string_view text);

// What the main window does after the document has handled a request.
enum class WindowAction {
  Stay,         // nothing more (the user kept the window, or the request only touched the file)
  CloseWindow,  // end the window: nothing is left unsaved that the user wanted kept
  Activate,     // bring the window to the front
};

// Handles `request` on the window's document. End all closes as the window's own close does: a
// changed text is asked about ("文章に変更があります"), and キャンセル or a failed save keeps
// the window. Save and close all saves a changed record or text file without asking and keeps
// the window when the save fails; an untitled changed text, which has no file to be saved to,
// gets the close question instead. Close file runs 閉じる.
WindowAction HandleInstanceRequest(CUmeDoc& doc, InstanceRequest request);

}  // namespace kibako::app
