// Tests of the line list: linking, node reuse through the free list, stable node addresses.
#include "editor/string_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kibako::editor {
namespace {

// Collects the texts from head to tail and checks them against a tail-to-head walk and against
// Count, so every call here also tests both link directions.
std::vector<std::string> Texts(const CUmeStringList& list) {
  std::vector<std::string> out;
  for (auto* n = list.Head(); n; n = n->Next()) out.push_back(n->text);
  // The backward links must tell the same story.
  std::vector<std::string> back;
  for (auto* n = list.Tail(); n; n = n->Prev()) back.insert(back.begin(), n->text);
  EXPECT_EQ(out, back);
  EXPECT_EQ(static_cast<int32_t>(out.size()), list.Count());
  return out;
}

TEST(StringListTest, InsertsAtEveryPlace) {
  CUmeStringList list;
  auto* b = list.AddTail("b");
  // A null position means the end of the list: InsertAfter(nullptr) puts the node at the head, and
  // InsertBefore(nullptr) puts it at the tail.
  list.InsertAfter(nullptr, "a");             // at the head
  auto* d = list.InsertBefore(nullptr, "d");  // at the tail
  list.InsertBefore(d, "c");
  // The third argument sets the new node's flags, as the check on the tail shows.
  list.InsertAfter(d, "e", 0x10);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(list.Tail()->flags, 0x10u);
  EXPECT_EQ(list.IndexOf(b), 1);
  EXPECT_EQ(list.NodeAt(3), d);
  EXPECT_EQ(list.NodeAt(4), list.Tail());
  // NodeAt returns null for any index outside 0 to Count - 1, here 5 and -1.
  EXPECT_EQ(list.NodeAt(5), nullptr);
  EXPECT_EQ(list.NodeAt(-1), nullptr);
}

TEST(StringListTest, RemovesHeadTailAndMiddle) {
  CUmeStringList list;
  for (const char* s : {"a", "b", "c", "d"}) list.AddTail(s);
  // Removing index 1 ('b'), the head through RemoveHead (which returns its text) and the tail
  // ('d') leaves only 'c'. Removing that empties the list and sets both ends to null.
  list.Remove(list.NodeAt(1));
  EXPECT_EQ(list.RemoveHead(), "a");
  list.Remove(list.Tail());
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"c"}));
  list.Remove(list.Head());
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.Head(), nullptr);
  EXPECT_EQ(list.Tail(), nullptr);
}

TEST(StringListTest, NodesKeepTheirAddressesAndFreedNodesAreReused) {
  // A block size of 4 makes the 50 nodes span many blocks. Every pointer taken at insertion still
  // shows its own text afterwards.
  CUmeStringList list(4);
  std::vector<CUmeStringList::Node*> nodes;
  for (int i = 0; i < 50; ++i) nodes.push_back(list.AddTail(std::to_string(i)));
  // Growing over many blocks moved no node.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(nodes[i]->text, std::to_string(i));
  CUmeStringList::Node* freed = nodes[7];
  list.Remove(freed);
  auto* again = list.InsertAfter(nodes[6], "new");
  // The node that Remove freed is the next one handed out, with its flags cleared.
  EXPECT_EQ(again, freed);
  EXPECT_EQ(again->flags, 0u);
  EXPECT_EQ(list.IndexOf(again), 7);
}

TEST(StringListTest, RemoveAllReleasesEverythingAndTheListIsUsableAgain) {
  CUmeStringList list(3);
  for (int i = 0; i < 10; ++i) list.AddTail("x");
  // After RemoveAll the same list takes new nodes and links them as if it were new.
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  list.AddTail("y");
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"y"}));
}

TEST(StringListTest, SwapExchangesContentsWithoutMovingNodes) {
  CUmeStringList a;
  CUmeStringList b;
  auto* a1 = a.AddTail("a1");
  b.AddTail("b1");
  b.AddTail("b2");
  // Swap exchanges the node chains, so b now holds a's old node a1 at the same address.
  a.Swap(b);
  EXPECT_EQ(Texts(a), (std::vector<std::string>{"b1", "b2"}));
  EXPECT_EQ(Texts(b), (std::vector<std::string>{"a1"}));
  EXPECT_EQ(b.Head(), a1);
}

}  // namespace
}  // namespace kibako::editor
