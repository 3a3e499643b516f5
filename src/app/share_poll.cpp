// The periodic look at the other users of a data file.
#include "app/share_poll.h"

#include "app/share_messages.h"

namespace kibako::app {

SharePoll::SharePoll(CShare& share, platform::UserPrompt& prompt, SharePollHooks hooks)
    : share_(share), prompt_(prompt), hooks_(std::move(hooks)) {}

void SharePoll::BringToFront() {
  if (hooks_.bringToFront) hooks_.bringToFront();
}

SharePollResult SharePoll::Poll(storage::CKibFile* file, bool currentShownInUse) {
  SharePollResult result;
  const bool dataFileMode = file != nullptr && file->IsOpen();
  if (dataFileMode) {
    const uint16_t before = file->Count();
    result.recordCount = file->RefreshCount();
    result.recordCountChanged = result.recordCount != before;
  }
  // RefreshInUse reads the entry again; only a successful read that finds no lock frees the
  // record, so a read error never makes another user's record editable.
  if (dataFileMode && currentShownInUse && file->Position() != 0 && file->RefreshInUse() &&
      !file->CurrentInUseElsewhere()) {
    result.lockReleased = true;
    BringToFront();
    prompt_.Message(platform::MessageKind::Information, msg::kRecordLockReleased);
    if (hooks_.reloadCurrentRecord) hooks_.reloadCurrentRecord();
  }
  if (std::optional<std::string> holder = share_.MaintenanceHolder()) {
    BringToFront();
    platform::Question question;
    question.caption = msg::kQuitNoticeCaption;
    question.text = *holder + msg::kQuitNoticeFromSuffix + "\n" + msg::kQuitNoticeText;
    question.buttons = platform::Buttons::Ok;
    question.defaultAnswer = platform::Answer::Ok;
    prompt_.Ask(question);
    result.maintenanceHolder = std::move(holder);
  }
  return result;
}

}  // namespace kibako::app
