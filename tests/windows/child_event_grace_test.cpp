// Whose a console control event is, from when the last child ended: the
// handler's thread gets an event typed for a child only after the child.
#include "platform/windows/child_event_grace.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned long long kEnded = 1'000'000;

TEST(ChildEventGrace, WhileAChildRunsEveryEventIsTheChilds) {
  EXPECT_TRUE(EventIsTheChilds(true, 0, 5));
  EXPECT_TRUE(EventIsTheChilds(true, kEnded, kEnded + 10'000));
}

TEST(ChildEventGrace, AnEventJustAfterTheChildsEndIsStillTheChilds) {
  EXPECT_TRUE(EventIsTheChilds(false, kEnded, kEnded));
  EXPECT_TRUE(EventIsTheChilds(false, kEnded, kEnded + 100));
  EXPECT_TRUE(EventIsTheChilds(false, kEnded, kEnded + kChildsEventsMs - 1));
}

TEST(ChildEventGrace, AfterTheGraceOrBeforeAnyChildItIsTheMenus) {
  EXPECT_FALSE(EventIsTheChilds(false, kEnded, kEnded + kChildsEventsMs));
  EXPECT_FALSE(EventIsTheChilds(false, kEnded, kEnded + 60'000));
  EXPECT_FALSE(EventIsTheChilds(false, 0, 100));
}

}  // namespace
