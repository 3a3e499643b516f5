// The dialogs of the similarity commands over their models: "類似検索", "類似データ検索" and
// "重複チェック".
#pragma once

#include <QDialog>
#include <string>

#include "platform/user_prompt.h"
#include "search/similarity_dialog_models.h"

class QComboBox;
class QPlainTextEdit;

namespace kibako::ui {

// A search text with a character that code page 932 cannot hold.
inline constexpr char kMsgSimilarTextNotInCp932[] =
    "検索テキストにシフトJIS (CP932) で表せない文字が含まれています";

// "類似検索": 検索テキスト(T) (starting as the model's text) and 一致指数 0 ～ 99(I) (an editable
// list of at most two characters). 検索(S) hands both to the model and closes; the command checks
// the index and shows the dialog again when it refuses it. A text the user did not touch keeps
// its bytes exactly; an edited one goes back to CP932 with CR LF line ends.
class SimilarTextDialog : public QDialog {
  Q_OBJECT
 public:
  SimilarTextDialog(search::SimilarTextDialogModel& model, platform::UserPrompt& prompt,
                    QWidget* parent = nullptr);
  QPlainTextEdit* textField() const { return text_; }
  QComboBox* indexField() const { return index_; }
  // 検索(S): as the button does.
  void Search();

 private:
  search::SimilarTextDialogModel& model_;
  platform::UserPrompt& prompt_;
  QString shownText_;
  QPlainTextEdit* text_;
  QComboBox* index_;
};

// "類似データ検索": only 一致指数 0～99 (I).
class SimilarDataDialog : public QDialog {
  Q_OBJECT
 public:
  SimilarDataDialog(search::SimilarDataDialogModel& model, QWidget* parent = nullptr);
  QComboBox* indexField() const { return index_; }
  void Search();

 private:
  search::SimilarDataDialogModel& model_;
  QComboBox* index_;
};

// "重複チェック": the text, the advice, and 基準(&K) with its three levels.
class DuplicateCheckDialog : public QDialog {
  Q_OBJECT
 public:
  DuplicateCheckDialog(search::DuplicateCheckDialogModel& model, QWidget* parent = nullptr);
  QComboBox* levelField() const { return level_; }
  void Ok();

 private:
  search::DuplicateCheckDialogModel& model_;
  QComboBox* level_;
};

}  // namespace kibako::ui
