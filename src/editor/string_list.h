// The doubly linked list of line strings that holds an edited body, with pooled nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kibako::editor {

// Bits of a line's flags word.
inline constexpr uint32_t kLineInSelection =
    0x01;  // the line lies (partly) in the stream selection
inline constexpr uint32_t kLineSelectionBegins = 0x04;  // the selection begins inside this line
inline constexpr uint32_t kLineSelectionEnds = 0x08;    // the selection ends inside this line
inline constexpr uint32_t kLineMarked = 0x10;           // the line carries a mark

// A doubly linked list of byte strings with a 32-bit flags word per node. Nodes are allocated a
// block at a time; removed nodes go to a free list for reuse, and all blocks are released
// together when the list is emptied. A node keeps its address for as long as it is in the list,
// so callers may hold node pointers across other insertions and removals.
class CUmeStringList {
 public:
  class Node {
   public:
    std::string text;
    uint32_t flags = 0;

    Node* Next() const { return next_; }
    Node* Prev() const { return prev_; }

   private:
    friend class CUmeStringList;
    Node* next_ = nullptr;
    Node* prev_ = nullptr;
  };

  static constexpr size_t kDefaultBlockSize = 20;

  // blockSize: nodes allocated at a time (at least 1).
  explicit CUmeStringList(size_t blockSize = kDefaultBlockSize);
  ~CUmeStringList();
  CUmeStringList(const CUmeStringList&) = delete;
  CUmeStringList& operator=(const CUmeStringList&) = delete;

  Node* Head() const { return head_; }
  Node* Tail() const { return tail_; }
  int32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  size_t BlockSize() const { return blockSize_; }

  Node* AddTail(std::string text, uint32_t flags = 0);
  // Inserts after `after`; a null `after` inserts at the head. Requires: after is in this list.
  Node* InsertAfter(Node* after, std::string text, uint32_t flags = 0);
  // Inserts before `before`; a null `before` inserts at the tail. Requires: before is in this list.
  Node* InsertBefore(Node* before, std::string text, uint32_t flags = 0);
  // Requires: node is in this list. The node is reused later; pointers to it become invalid.
  void Remove(Node* node);
  // Removes the head and returns its string. Requires: !IsEmpty().
  std::string RemoveHead();
  // Removes every node and releases all blocks.
  void RemoveAll();

  // 0-based position of a node, counted back to the head. Requires: node is in this list.
  int32_t IndexOf(const Node* node) const;
  // The node at a 0-based position; nullptr when out of range.
  Node* NodeAt(int32_t index) const;

  // Exchanges the contents of two lists (nodes keep their addresses).
  void Swap(CUmeStringList& other) noexcept;

 private:
  Node* Allocate();
  void Release(Node* node);
  void Link(Node* node, Node* prev, Node* next);

  size_t blockSize_;
  std::vector<std::unique_ptr<Node[]>> blocks_;  // the chain of node blocks
  Node* free_ = nullptr;                         // released nodes, linked through next_
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int32_t count_ = 0;
};

}  // namespace kibako::editor
