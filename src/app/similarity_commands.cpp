// The document side of the similarity commands: the save question, the dialog loop and the found
// state.
#include "app/similarity_commands.h"

#include "search/similarity_search.h"
#include "search/text_signature_builder.h"
#include "storage/index_entry_layout.h"

namespace kibako::app {

namespace {

// Shows the dialog until it is cancelled or confirmed with a model that validates.
template <typename Model>
bool AskValid(storage::CKibFile& file, const std::function<bool(Model&)>& dialog, Model& model) {
  while (dialog(model)) {
    const std::optional<std::string> refusal = model.Validate();
    if (!refusal) return true;
    file.prompt().Message(platform::MessageKind::Warning, *refusal);
  }
  return false;
}

// The common start: an open data file and the answer about a changed record.
storage::CKibFile* Start(CUmeDoc& doc) {
  if (!doc.IsDataFile() || doc.file() == nullptr) return nullptr;
  if (!doc.ConfirmLeave()) return nullptr;
  return doc.file();
}

bool Finish(CUmeDoc& doc, uint16_t found) {
  if (found == 0 || found == storage::kFailure) return false;
  return doc.EnterFoundState(found);
}

}  // namespace

bool SimilarTextCommand(CUmeDoc& doc, std::string selectedBlock, const SimilarTextDialog& dialog,
                        platform::Progress& progress, search::SearchMeter* meter) {
  storage::CKibFile* file = Start(doc);
  if (file == nullptr) return false;
  search::SimilarTextDialogModel model(std::move(selectedBlock));
  if (!AskValid(*file, dialog, model) || !model.HasText()) return false;
  return Finish(doc,
                search::SimilarTextSearch(*file, model.text, model.index.Index(), progress, meter));
}

bool SimilarDataCommand(CUmeDoc& doc, const SimilarDataDialog& dialog, platform::Progress& progress,
                        search::SearchMeter* meter) {
  storage::CKibFile* file = Start(doc);
  if (file == nullptr) return false;
  search::SimilarDataDialogModel model;
  if (!AskValid(*file, dialog, model)) return false;
  // A placeholder stands for content that has no text to sign; such records carry the signature
  // they were stored with.
  const storage::TextSignature query =
      doc.IsPlaceholder() ? doc.record().signature
                          : search::BuildRecordSignature(doc.lines().BodyText(), doc.record());
  return Finish(doc, search::SimilarDataSearch(*file, query, model.index.Index(), progress, meter));
}

bool DuplicateCheckCommand(CUmeDoc& doc, const DuplicateCheckDialog& dialog,
                           platform::Progress& progress, search::SearchMeter* meter) {
  storage::CKibFile* file = Start(doc);
  if (file == nullptr) return false;
  search::DuplicateCheckDialogModel model;
  if (!AskValid(*file, dialog, model)) return false;
  return Finish(doc, search::DuplicateCheck(*file, model.Index(), progress, meter));
}

}  // namespace kibako::app
