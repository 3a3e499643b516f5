// The sort commands on the document: the exclusive start, the sort-mark dialog, the memory or
// index-file output, and the document's state afterwards.
#include "app/sort_commands.h"

#include <vector>

#include "app/quit_request_model.h"
#include "storage/index_entry_layout.h"

namespace kibako::app {

using platform::MessageKind;

ExclusiveDocumentOperation::ExclusiveDocumentOperation(CUmeDoc& doc, AppPrompt& prompt) : doc_(doc) {
  if (!doc.IsDataFile() || doc.file() == nullptr || doc.IsReferenceOnly()) return;
  QuitRequestModel model(doc.share(), doc.userName(), prompt);
  QuitRequestModel::State state = model.Start();
  if (state == QuitRequestModel::State::Asking) {
    if (!prompt.RunQuitRequest(model)) {
      model.Cancel();
      return;
    }
    state = model.state();
  }
  if (state != QuitRequestModel::State::Accepted) {
    model.Cancel();
    return;
  }
  maintenance_ = true;
  ok_ = doc.ConfirmLeave();
}

ExclusiveDocumentOperation::~ExclusiveDocumentOperation() {
  if (maintenance_) doc_.share().LeaveMaintenance();
}

namespace {

// After the index file was rewritten (or a rewrite failed), the document shows the record at the
// engine's position again. A data file that could not be reopened is closed.
void AfterIndexRewrite(CUmeDoc& doc, uint16_t oldPosition, bool written) {
  storage::CKibFile& file = *doc.file();
  if (!file.IsOpen()) {
    doc.CloseFile();
    doc.UpdateTitle();
    return;
  }
  // A failed rewrite may have reopened the file at no position; the found set is still there.
  if (!written && file.Position() == 0 && oldPosition != 0 && oldPosition <= file.ViewCount()) {
    file.GoTo(oldPosition);
  }
  doc.LoadCurrentRecord();
  doc.UpdateTitle();
}

void ShowStatus(const SortStatus& status, const char* text) {
  if (status) status(text);
}

}  // namespace

bool SortByKeywordsCommand(CUmeDoc& doc, AppPrompt& prompt, const SortDialog& dialog,
                           platform::Progress& progress, const SortStatus& status) {
  ExclusiveDocumentOperation operation(doc, prompt);
  if (!operation.ok()) return false;
  search::SortDialogModel model;
  if (!dialog(model) || !model.request().HasMarks()) return false;
  search::SortRequest request = model.request();

  storage::CKibFile& file = *doc.file();
  if (file.ViewCount() >= storage::FoundSet::kCapacity && !request.toIndexFile) {
    platform::Question q;
    q.caption = search::sortmsg::kChgOutCaption;
    q.text = search::sortmsg::kChgOutText;
    q.buttons = platform::Buttons::OkCancel;
    q.defaultAnswer = platform::Answer::Ok;
    if (prompt.Ask(q) != platform::Answer::Ok) return false;
    request.toIndexFile = true;
  }

  ShowStatus(status, search::sortmsg::kInserting);
  std::vector<uint16_t> order;
  if (search::SortCurrentSet(file, request, progress, &order) != search::SortOutcome::Sorted) {
    return false;
  }
  if (order.empty()) return false;
  ShowStatus(status, search::sortmsg::kOutput);

  if (!request.toIndexFile) {
    search::SetFoundSetInOrder(file, order);
    return doc.EnterFoundState(file.FoundCount());
  }
  const uint16_t position = file.Position();
  const bool written = search::WriteIndexInOrder(file, order);
  AfterIndexRewrite(doc, position, written);
  return written;
}

bool WriteSortResultCommand(CUmeDoc& doc, AppPrompt& prompt) {
  if (!doc.IsDataFile() || doc.file() == nullptr) return false;
  if (!doc.HasFoundSet()) {
    prompt.Message(MessageKind::Information, search::sortmsg::kAlreadyWritten);
    return false;
  }
  ExclusiveDocumentOperation operation(doc, prompt);
  if (!operation.ok()) return false;
  platform::Question q;
  q.caption = search::sortmsg::kWriteOkCaption;
  q.text = search::sortmsg::kWriteOkText;
  q.buttons = platform::Buttons::OkCancel;
  q.defaultAnswer = platform::Answer::Ok;
  if (prompt.Ask(q) != platform::Answer::Ok) return false;

  storage::CKibFile& file = *doc.file();
  const uint16_t position = file.Position();
  const bool written = search::WriteFoundSetOrder(file);
  AfterIndexRewrite(doc, position, written);
  return written;
}

}  // namespace kibako::app
