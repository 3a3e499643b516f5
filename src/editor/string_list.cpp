// The doubly linked list of line strings that holds an edited body.
#include "editor/string_list.h"

#include <cassert>
#include <utility>

namespace kibako::editor {
namespace {

// A released node keeps a small string's buffer for reuse but gives back a large one.
constexpr size_t kKeptCapacity = 512;

}  // namespace

// A zero block size is raised to 1, so each new block in Allocate holds at least one node.
CUmeStringList::CUmeStringList(size_t blockSize) : blockSize_(blockSize == 0 ? 1 : blockSize) {}

CUmeStringList::~CUmeStringList() = default;

CUmeStringList::Node* CUmeStringList::Allocate() {
  if (free_ == nullptr) {
    // A block is added only when the free list is empty. Nodes are pushed in reverse, so block[0]
    // comes first: with blockSize 3 the free list becomes block[0] → block[1] → block[2].
    blocks_.push_back(std::make_unique<Node[]>(blockSize_));
    Node* block = blocks_.back().get();
    for (size_t i = blockSize_; i-- > 0;) {
      block[i].next_ = free_;
      free_ = &block[i];
    }
  }
  Node* node = free_;
  free_ = node->next_;
  // Links are cleared so a reused node carries no stale neighbours into Link.
  node->next_ = node->prev_ = nullptr;
  return node;
}

void CUmeStringList::Release(Node* node) {
  // A buffer larger than kKeptCapacity is freed by swapping with an empty string. A smaller one is
  // only cleared, so the next text put in the node can reuse its capacity.
  if (node->text.capacity() > kKeptCapacity) {
    std::string().swap(node->text);
  } else {
    node->text.clear();
  }
  node->flags = 0;
  node->prev_ = nullptr;
  // The node is pushed on the front of the free list, so the next Allocate hands it out again
  // first.
  node->next_ = free_;
  free_ = node;
}

void CUmeStringList::Link(Node* node, Node* prev, Node* next) {
  node->prev_ = prev;
  node->next_ = next;
  if (prev) {
    prev->next_ = node;
  } else {
    head_ = node;
  }
  if (next) {
    next->prev_ = node;
  } else {
    tail_ = node;
  }
  ++count_;
}

CUmeStringList::Node* CUmeStringList::AddTail(std::string text, uint32_t flags) {
  return InsertAfter(tail_, std::move(text), flags);
}

CUmeStringList::Node* CUmeStringList::InsertAfter(Node* after, std::string text, uint32_t flags) {
  Node* node = Allocate();
  node->text = std::move(text);
  node->flags = flags;
  // A null `after` links before the current head. On an empty list both ends are null, so the node
  // becomes head and tail.
  Link(node, after, after ? after->next_ : head_);
  return node;
}

CUmeStringList::Node* CUmeStringList::InsertBefore(Node* before, std::string text, uint32_t flags) {
  Node* node = Allocate();
  node->text = std::move(text);
  node->flags = flags;
  Link(node, before ? before->prev_ : tail_, before);
  return node;
}

void CUmeStringList::Remove(Node* node) {
  assert(node != nullptr && count_ > 0);
  if (node->prev_) {
    node->prev_->next_ = node->next_;
  } else {
    head_ = node->next_;
  }
  if (node->next_) {
    node->next_->prev_ = node->prev_;
  } else {
    tail_ = node->prev_;
  }
  --count_;
  Release(node);
}

std::string CUmeStringList::RemoveHead() {
  assert(head_ != nullptr);
  // The text is moved out first because Release clears the node's string.
  std::string text = std::move(head_->text);
  Remove(head_);
  return text;
}

void CUmeStringList::RemoveAll() {
  // Dropping the blocks frees every node, free ones included, so free_ must be reset too.
  blocks_.clear();
  free_ = head_ = tail_ = nullptr;
  count_ = 0;
}

int32_t CUmeStringList::IndexOf(const Node* node) const {
  int32_t index = 0;
  for (const Node* n = node->prev_; n != nullptr; n = n->prev_) ++index;
  return index;
}

CUmeStringList::Node* CUmeStringList::NodeAt(int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  // Walk from the nearer end.
  if (index <= count_ / 2) {
    Node* n = head_;
    while (index-- > 0) n = n->next_;
    return n;
  }
  Node* n = tail_;
  for (int32_t i = count_ - 1; i > index; --i) n = n->prev_;
  return n;
}

void CUmeStringList::Swap(CUmeStringList& other) noexcept {
  std::swap(blockSize_, other.blockSize_);
  // The node storage moves with its list, so node pointers stay valid in the list they now belong
  // to.
  blocks_.swap(other.blocks_);
  std::swap(free_, other.free_);
  std::swap(head_, other.head_);
  std::swap(tail_, other.tail_);
  std::swap(count_, other.count_);
}

}  // namespace kibako::editor
