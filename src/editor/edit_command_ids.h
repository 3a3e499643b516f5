// Numbers of the editing commands that the view runs: motions, deletion, insertion, conversion,
// selections, blocks and undo, as the command table numbers them.
#pragma once

namespace kibako::editor::cmd {

// Cursor motion.
inline constexpr int kCursorLeft = 1;
inline constexpr int kCursorRight = 2;
inline constexpr int kCursorUp = 3;
inline constexpr int kCursorDown = 4;
inline constexpr int kPageDown = 5;
inline constexpr int kPageUp = 6;
inline constexpr int kJumpToTop = 7;
inline constexpr int kJumpToBottom = 8;
inline constexpr int kScrollDown = 9;
inline constexpr int kScrollUp = 10;
inline constexpr int kScreenTop = 11;
inline constexpr int kScreenBottom = 12;
inline constexpr int kLineStart = 13;
inline constexpr int kLineEnd = 14;
inline constexpr int kWordRight = 15;
inline constexpr int kWordLeft = 16;
inline constexpr int kPreviousMark = 17;
inline constexpr int kNextMark = 18;
inline constexpr int kParagraphUp = 19;
// kCursorLeft through kParagraphDown (1 to 20) is the range IsMotion tests, so a new motion number
// must fall inside it and no other command may.
inline constexpr int kParagraphDown = 20;

// Deletion and restoring.
inline constexpr int kDeleteChar = 101;
inline constexpr int kBackSpace = 102;
inline constexpr int kDeleteLine = 103;
inline constexpr int kDeleteRight = 104;
inline constexpr int kDeleteLeft = 105;
inline constexpr int kDeleteWord = 106;
inline constexpr int kDeleteToLineEnd = 107;
// 101 to 108 is the range IsDeletion tests. RunDeletion sends kDeleteRight to deletion to the
// line's end, kDeleteLeft to deletion from its start, kDeleteToLineEnd to the paragraph's end and
// kDeleteToPreviousLineEnd to the paragraph's start.
inline constexpr int kDeleteToPreviousLineEnd = 108;
// The two restoring numbers lie outside that range, and IsDeletion names each of them.
inline constexpr int kUndeleteLine = 150;
inline constexpr int kUndeleteChar = 151;

// Insertion.
inline constexpr int kInsertLineEnd = 201;
inline constexpr int kInsertTab = 202;
inline constexpr int kSoftLineEnd = 203;
inline constexpr int kInsertLineEndStay = 204;
inline constexpr int kInsertLine = 205;
// Outside the 201 to 205 range. IsInsertion names this number and kInsertDate on their own, and
// tests kInsertRegisteredString to kBracketTriangle (1214 to 1218) as a range.
inline constexpr int kToggleOverwrite = 1001;
inline constexpr int kInsertDate = 1206;
inline constexpr int kInsertRegisteredString = 1214;
inline constexpr int kBracketCorner = 1215;       // 「」
inline constexpr int kBracketWhiteCorner = 1216;  // 『』
inline constexpr int kBracketLenticular = 1217;   // 【】
inline constexpr int kBracketTriangle = 1218;     // ▼...▲

// Line alignment and character conversion.
inline constexpr int kAlignRight = 1200;
inline constexpr int kAlignCenter = 1201;
inline constexpr int kAlignLeft = 1202;
// kAlignRight to kToggleCaseKana (1200 to 1203) is a range IsConversion tests. kToggleCaseKana and
// kToggleWidth go to ConvertAtCursor, kAlignMargin goes to AlignMargin, and the rest go to Align.
inline constexpr int kToggleCaseKana = 1203;
// No dispatcher group takes 1204, so RunEditCommand returns false for it. EditorView::ChangeWidth
// pushes an undo record under this number itself.
inline constexpr int kChangeWidth = 1204;
inline constexpr int kAlignMargin = 1207;
inline constexpr int kToggleWidth = 2004;

// Selections.
inline constexpr int kSelectRight = 1208;
inline constexpr int kSelectLeft = 1209;
inline constexpr int kSelectUp = 1210;
inline constexpr int kSelectDown = 1211;
inline constexpr int kSelectPageUp = 1212;
inline constexpr int kSelectPageDown = 1213;
inline constexpr int kRectSelectRight = 1219;
inline constexpr int kRectSelectLeft = 1220;
inline constexpr int kRectSelectUp = 1221;
inline constexpr int kRectSelectDown = 1222;
inline constexpr int kRectSelectPageUp = 1223;
inline constexpr int kRectSelectPageDown = 1224;
inline constexpr int kSelectToLineStart = 610;
inline constexpr int kSelectToLineEnd = 611;
inline constexpr int kSelectAll = 613;
inline constexpr int kClearSelection = 3000;

// Blocks, files and undo.
inline constexpr int kInsertFile = 407;
inline constexpr int kWriteSelection = 408;
inline constexpr int kCopy = 601;
inline constexpr int kCut = 602;
inline constexpr int kPaste = 603;
// This number lies inside the block range 601 to 609, and IsBlock leaves it out. RunEditCommand
// runs undo before it pushes any undo record.
inline constexpr int kUndo = 604;
inline constexpr int kRectCopy = 605;
inline constexpr int kRectCut = 606;
inline constexpr int kRectExtract = 607;
inline constexpr int kRectPaste = 608;
inline constexpr int kCopyAll = 609;
inline constexpr int kDeleteSelection = 612;
inline constexpr int kSelectionToTitle = 1225;
inline constexpr int kSelectionToKeywords = 1226;

// Internal numbers of undo records that no command of the table makes.
inline constexpr int kReplace = 3864;    // one replacement of 文字置換
inline constexpr int kTypedText = 3865;  // characters typed, or committed by the input method

}  // namespace kibako::editor::cmd
