// The view's find-and-replace state, kept across records for the find and replace commands.
#pragma once

namespace kibako::editor {

// Owned by the EditorView (EditorView::search()); the find and replace commands keep their
// search string, direction, case flag, replacement and extended flag here.
struct SearchState {};

}  // namespace kibako::editor
