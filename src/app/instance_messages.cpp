// Requests between main windows and their handling on the document.
#include "app/instance_messages.h"

#include "app/document.h"

namespace kibako::app {

namespace {

struct RequestName {
  InstanceRequest request;
  const char* text;
};
constexpr RequestName kRequestNames[] = {
    {InstanceRequest::EndAll, "end-all"},
    {InstanceRequest::SaveAndCloseAll, "save-close-all"},
    {InstanceRequest::CloseFile, "close-file"},
    {InstanceRequest::Activate, "activate"},
};

}  // namespace

std::string EncodeInstanceRequest(InstanceRequest request) {
  for (const RequestName& n : kRequestNames) {
    if (n.request == request) return n.text;
  }
  return {};
}

std::optional<InstanceRequest> DecodeInstanceRequest(std::string_view text) {
  for (const RequestName& n : kRequestNames) {
    if (text == n.text) return n.request;
  }
  return std::nullopt;
}

WindowAction HandleInstanceRequest(CUmeDoc& doc, InstanceRequest request) {
  switch (request) {
    case InstanceRequest::EndAll:
      // CloseCommand asks only about a changed text; an unchanged one just closes.
      return !doc.IsModified() || doc.CloseCommand(false) ? WindowAction::CloseWindow : WindowAction::Stay;
    case InstanceRequest::SaveAndCloseAll:
      if (!doc.IsModified()) return WindowAction::CloseWindow;
      if (!doc.IsDataFile() && doc.path().empty()) {
        // Saving needs a name this request cannot ask for: let the user decide.
        return doc.CloseCommand(false) ? WindowAction::CloseWindow : WindowAction::Stay;
      }
      return doc.SaveCurrentRecord() ? WindowAction::CloseWindow : WindowAction::Stay;
    case InstanceRequest::CloseFile:
      doc.CloseCommand(false);
      return WindowAction::Stay;
    case InstanceRequest::Activate:
      return WindowAction::Activate;
  }
  return WindowAction::Stay;
}

}  // namespace kibako::app
