// Transposition table: sizing, entry layout, bucket replacement, aging,
// mate-score shift, the table-less engine, and the key text.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "engine_fixture.h"
#include "search/core/tt.h"

namespace {

// What one probe reported, gathered so that a test can check the fields by name.
struct Probe {
  int hit, depth, bound, threat, score, move;
};

// Two keys sharing a bucket differ only in their high word.
U64 Key(U64 high, uint32_t low = 0x1234) { return (high << 32) | low; }

// The engine's table, probed and stored for the game position.
class TableTest : public EngineTest {
 protected:
  // The outputs start at -1, so a test can tell a miss that wrote nothing from a hit. The ply
  // matters for mate scores, which are shifted by it.
  Probe DoProbe(int ply) {
    Probe p{0, -1, -1, -1, -1, -1};
    p.hit = HashProbe(tt, pos, ply, &p.depth, &p.bound, &p.threat, &p.score,
                      &p.move);
    return p;
  }
  TranspositionTable &tt = engine.tt;
};

// Works on a table of 2 MB, the smallest request that yields one, so each test starts with 131072
// entries.
class SearchHash : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    settings.hash_mb = 2;
    engine.AllocateTable();
    ASSERT_NE(tt.entries, nullptr);
  }

  // Entry n, 0 or 1, of the bucket that the low key word selects. The mask clears the lowest bit
  // too, so the index before adding n is even.
  TTEntry &Slot(int n, uint32_t low = 0x1234) {
    return tt.entries[(low & tt.mask) + n];
  }
  // Leaves pos.hash_key at key, so a DoProbe straight afterwards asks for the entry just stored.
  // To probe another key, a test sets hash_key first.
  void Store(U64 key, int ply, int depth, int bound, int threat, int score,
             int move) {
    pos.hash_key = key;
    HashStore(tt, pos, ply, depth, bound, threat, score, move);
  }
};

// Has no SetUp of its own, because its tests choose the table size themselves.
class SearchHashSize : public TableTest {};

// The request is rounded down to a power of two and divided by 16 bytes an entry: 24 MB counts as
// 16, which gives 1048576 entries. Requests below 2 MB give none, and those above 65536 MB are
// held at 2^32 entries.
TEST_F(SearchHashSize, EntriesPerRequest) {
  struct Case {
    int mb;
    uint64_t entries;
  };
  const Case cases[] = {
      {INT_MIN, 0},
      {-4, 0},
      {0, 0},
      {1, 0},
      {2, 131072},
      {3, 131072},
      {16, 1048576},
      {24, 1048576},
      {32, 2097152},
      {1023, 33554432},
      {1024, 67108864},
      {2047, 67108864},
      {2048, 134217728},
      {65535, 2147483648},
      {65536, 4294967296},
      {INT_MAX, 4294967296},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TableEntries(c.mb), c.entries) << "mb " << c.mb;
}

TEST_F(SearchHashSize, InitObtainsPowerOfTwoMegabytes) {
  struct Case {
    int request, mb;
    uint32_t entries;
  };
  const Case cases[] = {
      {16, 16, 1048576}, {24, 16, 1048576}, {2, 2, 131072},
      {3, 2, 131072},    {1, 0, 0},         {0, 0, 0},
  };
  for (const Case &c : cases) {
    settings.hash_mb = c.request;
    engine.AllocateTable();
    // The size obtained is written back to the setting, so a request of 24 reads 16 afterwards.
    EXPECT_EQ(settings.hash_mb, c.mb) << "request " << c.request;
    EXPECT_EQ(tt.size, c.entries) << "request " << c.request;
    EXPECT_EQ(tt.entries == nullptr, c.entries == 0);
    if (c.entries) {
      // Size minus 2 keeps the index inside the table and on the first entry of a pair: 131072
      // entries give the mask 0x1FFFE.
      EXPECT_EQ(tt.mask, c.entries - 2);
    }
    // The pawn hash exists even when the request leaves no main table.
    EXPECT_NE(eval_state.classic.pawn_hash, nullptr);
  }
}

// Asks for no table at all, which shows that the key set-up does not depend on having one.
TEST_F(SearchHashSize, InitCopiesZobristKeys) {
  settings.hash_mb = 0;
  engine.AllocateTable();
  EXPECT_EQ(zob_misc[0], 0u);
  for (int k = 1; k < 48; k++) EXPECT_EQ(zob_misc[k], zob_piece[0][k]) << k;
  EXPECT_EQ(zob_side, zob_piece[0][48]);
}

TEST_F(SearchHash, DataWordLayout) {
  int move = MoveWord(E2, E4, 0, 0, WP, KIND_PAWN2);
  Store(Key(7), 0, 37, BOUND_UPPER, 1, -7, move);
  EXPECT_EQ(EntryKey(Slot(0)), Key(7));
  // From the lowest bit up: two bits of bound, one of threat, 17 of score, 12 of depth, and the
  // move from bit 32. The score is stored with 65536 added, so -7 becomes 65529 and no sign bit
  // spills into the depth.
  U64 want = U64(BOUND_UPPER) | (U64(1) << 2) | (U64(-7 + 65536) << 3) |
             (U64(37) << 20) | (U64(move) << 32);
  EXPECT_EQ(Slot(0).data, want);

  Probe p = DoProbe(0);
  EXPECT_EQ(p.hit, 1);
  EXPECT_EQ(p.depth, 37);
  EXPECT_EQ(p.bound, BOUND_UPPER);
  EXPECT_EQ(p.threat, 1);
  EXPECT_EQ(p.score, -7);
  EXPECT_EQ(p.move, move);
}

// Depth has 12 bits, so -30 is stored as 0 and 5000 as 4095. Unclamped, 5000 would run into the
// move above it, hence the check of the move.
TEST_F(SearchHash, DepthIsKeptWithinItsField) {
  int move = MoveWord(E2, E4, 0, 0, WP, KIND_PAWN2);
  Store(Key(7), 0, -30, BOUND_EXACT, 0, 12, move);
  EXPECT_EQ(DoProbe(0).depth, 0);
  Store(Key(7), 0, 5000, BOUND_EXACT, 0, 12, move);
  Probe p = DoProbe(0);
  EXPECT_EQ(p.depth, 4095);
  EXPECT_EQ(p.move, move);
}

TEST_F(SearchHash, MissLeavesOutputsUntouched) {
  Store(Key(7), 0, 12, BOUND_EXACT, 0, 5, 0);
  // Keys 7 and 8 share a bucket, so this probe does meet a filled entry and has to reject it by
  // key.
  pos.hash_key = Key(8);
  Probe p = DoProbe(0);
  EXPECT_EQ(p.hit, 0);
  EXPECT_EQ(p.depth, -1);
  EXPECT_EQ(p.bound, -1);
  EXPECT_EQ(p.threat, -1);
  EXPECT_EQ(p.score, -1);
  EXPECT_EQ(p.move, -1);
}

// A mate score is stored as distance from the node and turned back for the probing ply: 30990 at
// ply 5 is held as 30995 and read at ply 3 as 30992. The shift begins beyond 30000 either way;
// 30000 itself and 250 stay as they are.
TEST_F(SearchHash, MateScoresAreHeldRelativeToTheNode) {
  struct Case {
    int score, store_ply, held, probe_ply, probed;
  };
  const Case cases[] = {
      {30990, 5, 30995, 3, 30992},    {-30990, 5, -30995, 3, -30992},
      {30000, 9, 30000, 2, 30000},    {-30000, 9, -30000, 2, -30000},
      {30001, 0, 30001, 4, 29997},    {32767, 0, 32767, 0, 32767},
      {-32767, 0, -32767, 0, -32767}, {250, 7, 250, 1, 250},
  };
  for (const Case &c : cases) {
    Store(Key(7), c.store_ply, 24, BOUND_EXACT, 0, c.score, 0);
    // Undoes the layout by hand: skip the three low bits, take 17 bits, remove the offset of
    // 65536.
    int held = int((Slot(0).data >> 3) & 0x1FFFF) - 65536;
    EXPECT_EQ(held, c.held) << "score " << c.score;
    EXPECT_EQ(DoProbe(c.probe_ply).score, c.probed) << "score " << c.score;
  }
}

TEST_F(SearchHash, SameKeyOverwritesSlotZeroAndKeepsItsMove) {
  int move = MoveWord(G1, F3, 0, 0, WN, KIND_NORMAL);
  Store(Key(7), 0, 60, BOUND_LOWER, 0, 40, move);
  // The newer result wins although it is shallower, 12 against 60. It brings no move, so the old
  // one is kept for move ordering.
  Store(Key(7), 0, 12, BOUND_UPPER, 0, -3, 0);
  Probe p = DoProbe(0);
  EXPECT_EQ(p.depth, 12);
  EXPECT_EQ(p.bound, BOUND_UPPER);
  EXPECT_EQ(p.score, -3);
  EXPECT_EQ(p.move, move);
  // Slot one is still empty: the same key was replaced in place, not pushed down as a duplicate.
  EXPECT_EQ(EntryKey(Slot(1)), 0u);

  int other = MoveWord(B1, C3, 0, 0, WN, KIND_NORMAL);
  Store(Key(7), 0, 12, BOUND_UPPER, 0, -3, other);
  EXPECT_EQ(DoProbe(0).move, other);
}

TEST_F(SearchHash, DeeperCurrentSlotZeroSendsOthersToSlotOne) {
  int m0 = MoveWord(G1, F3, 0, 0, WN, KIND_NORMAL);
  int m1 = MoveWord(B1, C3, 0, 0, WN, KIND_NORMAL);
  Store(Key(1), 0, 48, BOUND_EXACT, 0, 11, m0);
  Store(Key(2), 0, 24, BOUND_EXACT, 0, 22, m1);
  EXPECT_EQ(EntryKey(Slot(0)), Key(1));
  EXPECT_EQ(EntryKey(Slot(1)), Key(2));
  // Depth 36 is below the 48 in slot zero, so key 3 goes to slot one and key 2 is lost.
  Store(Key(3), 0, 36, BOUND_EXACT, 0, 33, 0);
  EXPECT_EQ(EntryKey(Slot(0)), Key(1));
  EXPECT_EQ(EntryKey(Slot(1)), Key(3));
  pos.hash_key = Key(1);
  EXPECT_EQ(DoProbe(0).move, m0);
  pos.hash_key = Key(2);
  EXPECT_EQ(DoProbe(0).hit, 0);
}

// Unlike slot zero, slot one does not carry the old move over when the same key is stored again
// without one.
TEST_F(SearchHash, SlotOneStoreWithoutMoveDropsTheOldMove) {
  int m0 = MoveWord(G1, F3, 0, 0, WN, KIND_NORMAL);
  int m1 = MoveWord(B1, C3, 0, 0, WN, KIND_NORMAL);
  Store(Key(1), 0, 48, BOUND_EXACT, 0, 11, m0);
  Store(Key(2), 0, 24, BOUND_EXACT, 0, 22, m1);
  Store(Key(2), 0, 30, BOUND_LOWER, 0, 23, 0);
  pos.hash_key = Key(2);
  Probe p = DoProbe(0);
  EXPECT_EQ(p.hit, 1);
  EXPECT_EQ(p.score, 23);
  EXPECT_EQ(p.move, 0);
}

// Equal depth, 24 against 24, is enough to take slot zero. The entry it displaces moves to slot
// one with its score and move intact.
TEST_F(SearchHash, AsDeepResultTakesSlotZeroAndPushesItDown) {
  int m0 = MoveWord(G1, F3, 0, 0, WN, KIND_NORMAL);
  Store(Key(1), 0, 24, BOUND_EXACT, 0, 11, m0);
  Store(Key(2), 0, 24, BOUND_LOWER, 0, 22, 0);
  EXPECT_EQ(EntryKey(Slot(0)), Key(2));
  EXPECT_EQ(EntryKey(Slot(1)), Key(1));
  pos.hash_key = Key(1);
  Probe p = DoProbe(0);
  EXPECT_EQ(p.score, 11);
  EXPECT_EQ(p.move, m0);
}

TEST_F(SearchHash, PromotionToSlotZeroKeepsTheSlotOneMove) {
  // Key 2 sits in slot 1 with a move; a deeper result for key 2 without a
  // move takes slot 0 and takes that move along.
  int m0 = MoveWord(G1, F3, 0, 0, WN, KIND_NORMAL);
  int m1 = MoveWord(B1, C3, 0, 0, WN, KIND_NORMAL);
  Store(Key(1), 0, 48, BOUND_EXACT, 0, 11, m0);
  Store(Key(2), 0, 24, BOUND_EXACT, 0, 22, m1);
  // Depth 60 beats the 48 of key 1, so the two keys change places.
  Store(Key(2), 0, 60, BOUND_LOWER, 0, 44, 0);
  EXPECT_EQ(EntryKey(Slot(0)), Key(2));
  EXPECT_EQ(EntryKey(Slot(1)), Key(1));
  pos.hash_key = Key(2);
  Probe p = DoProbe(0);
  EXPECT_EQ(p.depth, 60);
  EXPECT_EQ(p.move, m1);

  // Without an earlier entry of its own a new position gets no move.
  Store(Key(3), 0, 72, BOUND_LOWER, 0, 44, 0);
  pos.hash_key = Key(3);
  // The move of key 2, which held slot zero until now, must not leak into the entry of key 3.
  EXPECT_EQ(DoProbe(0).move, 0);
}

// Depth 96 would keep slot zero against a depth of 12, but only while its entry is current. After
// Age() the shallow store takes the slot and the deep entry moves down, still usable.
TEST_F(SearchHash, AgingLetsAnyStoreTakeSlotZero) {
  int m0 = MoveWord(G1, F3, 0, 0, WN, KIND_NORMAL);
  Store(Key(1), 0, 96, BOUND_EXACT, 0, 11, m0);
  tt.Age();
  EXPECT_TRUE(tt.Old(Slot(0)));
  Store(Key(2), 0, 12, BOUND_EXACT, 0, 22, 0);
  EXPECT_EQ(EntryKey(Slot(0)), Key(2));
  EXPECT_FALSE(tt.Old(Slot(0)));
  EXPECT_EQ(EntryKey(Slot(1)), Key(1));
  // An old entry still answers, and the hit makes it current again.
  pos.hash_key = Key(1);
  Probe p = DoProbe(0);
  EXPECT_EQ(p.hit, 1);
  EXPECT_EQ(p.move, m0);
  EXPECT_EQ(p.depth, 96);
  EXPECT_FALSE(tt.Old(Slot(1)));
}

// Ageing starts a new generation and leaves the table itself alone.
TEST_F(SearchHash, AgeingTouchesNoEntry) {
  Store(Key(1), 0, 96, BOUND_EXACT, 0, 11, 0);
  Store(Key(2, 0x88), 0, 12, BOUND_LOWER, 1, -5, 0);
  // A copy of the whole table, so that a change to any entry shows in the comparison.
  std::vector<TTEntry> before(tt.entries, tt.entries + tt.size);
  tt.Age();
  EXPECT_EQ(std::memcmp(before.data(), tt.entries, tt.size * sizeof(TTEntry)),
            0);
  EXPECT_TRUE(tt.Old(Slot(0)));
  EXPECT_TRUE(tt.Old(Slot(0, 0x88)));
  // Old for every later search too, until a hit or a store renews it.
  for (int search = 2; search <= 15; search++) {
    tt.Age();
    EXPECT_TRUE(tt.Old(Slot(0))) << search;
  }
  pos.hash_key = Key(1);
  ASSERT_EQ(DoProbe(0).hit, 1);
  EXPECT_FALSE(tt.Old(Slot(0)));
  // The hit renewed only the entry it found; the one in the other bucket stays old.
  EXPECT_TRUE(tt.Old(Slot(0, 0x88)));
  // A cleared table is current, as the search that follows a clear needs.
  engine.ClearHashTables();
  EXPECT_FALSE(tt.Old(Slot(0)));
  Store(Key(3), 0, -12, BOUND_EXACT, 0, 1, 0);
  // The empty slot zero counts as a current entry of depth 0, so a store at depth -12 is too
  // shallow to take it and goes to slot one.
  EXPECT_EQ(EntryKey(Slot(0)), 0u);
  EXPECT_EQ(EntryKey(Slot(1)), Key(3));
}

// The hit after ageing makes the entry current again, so its depth of 96 protects it from the
// store at depth 12.
TEST_F(SearchHash, ProbeHitKeepsSlotZeroProtected) {
  Store(Key(1), 0, 96, BOUND_EXACT, 0, 11, 0);
  tt.Age();
  pos.hash_key = Key(1);
  ASSERT_EQ(DoProbe(0).hit, 1);
  EXPECT_FALSE(tt.Old(Slot(0)));
  Store(Key(2), 0, 12, BOUND_EXACT, 0, 22, 0);
  EXPECT_EQ(EntryKey(Slot(0)), Key(1));
  EXPECT_EQ(EntryKey(Slot(1)), Key(2));
}

// Root moves carry flags above the move bits. A probe has to hand back the plain move, or
// comparisons with generated moves would fail.
TEST_F(SearchHash, FlaggedRootMoveComesBackWithoutFlags) {
  int move = MoveWord(D1, H5, 0, BP, WQ, KIND_NORMAL);
  int flagged = move | root_mv_check | root_mv_mate | root_mv_draw;
  Store(Key(1), 0, 24, BOUND_EXACT, 0, 30998, flagged);
  // The check flag leaves the entry old.
  EXPECT_TRUE(tt.Old(Slot(0)));
  Probe p = DoProbe(0);
  EXPECT_EQ(p.move, move);
  EXPECT_EQ(p.move & ~MOVE_MASK, 0);
  EXPECT_FALSE(tt.Old(Slot(0)));
}

// A store racing with another thread may leave the key word of one write
// beside the data word of another: such an entry answers no probe.
TEST_F(SearchHash, TornEntryAnswersNoProbe) {
  Store(Key(1), 0, 24, BOUND_EXACT, 0, 10, 0);
  U64 first_data = Slot(0).data;
  Store(Key(1), 0, 36, BOUND_LOWER, 0, 20, 0);  // same key: slot 0 again
  // The two writes must differ in their data, or putting the first one back would tear nothing.
  ASSERT_NE(Slot(0).data, first_data);
  Slot(0).data = first_data;
  pos.hash_key = Key(1);
  EXPECT_EQ(DoProbe(0).hit, 0);

  // Key word of one position, data word of another.
  Store(Key(3), 0, 48, BOUND_EXACT, 0, 30, 0);
  Store(Key(4), 0, 12, BOUND_EXACT, 0, 40, 0);  // shallower: slot 1
  ASSERT_EQ(EntryKey(Slot(1)), Key(4));
  // Slot zero now has the key word of key 3 and the data of key 4, so it may answer for neither.
  // Key 4 is still found through its own entry in slot one.
  Slot(0).data = Slot(1).data;
  pos.hash_key = Key(3);
  EXPECT_EQ(DoProbe(0).hit, 0);
  pos.hash_key = Key(4);
  EXPECT_EQ(DoProbe(0).score, 40);
}

// The mask drops the lowest bit and everything from tt.size up, so 0x0, 0x1 and tt.size all land
// in bucket 0. At equal depth each store takes slot zero and pushes the previous one down, so the
// third pushes out 0x0, which is why the loop below leaves that key out.
TEST_F(SearchHash, BucketsFollowTheLowKeyWord) {
  Store(Key(1, 0x0), 0, 12, BOUND_EXACT, 0, 1, 0);
  Store(Key(1, 0x1), 0, 12, BOUND_EXACT, 0, 2, 0);  // same bucket as 0x0
  Store(Key(1, 0x2), 0, 12, BOUND_EXACT, 0, 3, 0);
  Store(Key(1, tt.size), 0, 12, BOUND_EXACT, 0, 4, 0);  // wraps to bucket 0
  EXPECT_EQ(EntryKey(tt.entries[0]), Key(1, tt.size));
  EXPECT_EQ(EntryKey(tt.entries[1]), Key(1, 0x1));
  EXPECT_EQ(EntryKey(tt.entries[2]), Key(1, 0x2));
  for (uint32_t low : {0x1u, 0x2u, uint32_t(tt.size)}) {
    pos.hash_key = Key(1, low);
    EXPECT_EQ(DoProbe(0).hit, 1) << low;
  }
}

TEST_F(SearchHash, ClearZeroesTableAndPawnHash) {
  Store(Key(1), 0, 12, BOUND_EXACT, 0, 1, 0);
  // Marks the last and the first pawn entry, so a clear that stops short at either end is noticed.
  eval_state.classic.pawn_hash[PAWN_HASH_SIZE - 1].key = 99;
  eval_state.classic.pawn_hash[0].score = 5;
  engine.ClearHashTables();
  pos.hash_key = Key(1);
  EXPECT_EQ(DoProbe(0).hit, 0);
  EXPECT_EQ(Slot(0).data, 0u);
  EXPECT_EQ(eval_state.classic.pawn_hash[PAWN_HASH_SIZE - 1].key, 0u);
  EXPECT_EQ(eval_state.classic.pawn_hash[0].score, 0);
}

class SearchHashTableLess : public TableTest {};

TEST_F(SearchHashTableLess, ProbesMissAndStoresDoNothing) {
  // A request of 1 MB is too small for a table and must behave like 0.
  for (int request : {0, 1}) {
    settings.hash_mb = request;
    engine.AllocateTable();
    ASSERT_EQ(tt.entries, nullptr);
    EXPECT_EQ(settings.hash_mb, 0);
    pos.hash_key = Key(5);
    HashStore(tt, pos, 3, 24, BOUND_EXACT, 0, 31000, 77);
    Probe p = DoProbe(3);
    EXPECT_EQ(p.hit, 0);
    EXPECT_EQ(p.score, -1);
    EXPECT_EQ(p.move, -1);
    // Ageing and clearing have to cope with a null entries pointer as well.
    tt.Age();
    engine.ClearHashTables();
    EXPECT_EQ(DoProbe(3).hit, 0);
  }
}

// The text is lower case and padded to sixteen digits. The key 1 << 32 would come out as zero if
// only the low half were printed.
TEST(SearchHashKeyText, SixteenDigitsWithLeadingZeros) {
  struct Case {
    U64 key;
    const char *text;
  };
  const Case cases[] = {
      {1, "0x0000000000000001"},
      {0, "0x0000000000000000"},
      {U64(1) << 32, "0x0000000100000000"},
      {0xFEDCBA9876543210ull, "0xfedcba9876543210"},
      {~U64(0), "0xffffffffffffffff"},
  };
  for (const Case &c : cases) EXPECT_STREQ(HashKeyText(c.key), c.text);
}

}  // namespace
