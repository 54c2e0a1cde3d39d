// Chess960 perft counts from Stockfish (UCI_Chess960 true), written by
// tools/chess960-perft-data.py: start positions by number, positions
// after random play from them, and castling positions made by hand.
#pragma once

#include <cstdint>

// Pairs a position with the number of move sequences a correct move generator must find from it,
// so castling with kings and rooks on unusual files can be checked by comparing one total. Both
// tables are constant data built from this one record: a reader sets up the position, walks the
// legal moves to the stated depth and compares its count with the stored one. The broad table
// stays at depth 4, and the second repeats a few of its positions at depth 5. Rows share no state
// and can run in any order, but the three values of a row belong together and must change
// together.
struct Chess960Perft {
  // Castling rights come in two spellings, sometimes mixed in one row. K and Q mean the outermost
  // rook on that side of the king, while a letter from A to H names the rook's file; upper case is
  // White, lower case Black. The letter is needed when an inner rook holds the right: in "RR2K3 w
  // Bb" the rook on b1 may castle, where Q would mean the one on a1. A parser that knows only KQkq
  // cannot load these rows. The pointer refers to a string literal, so nobody frees it.
  const char *fen;
  // Counted in half-moves, so 4 is two moves by each side, beginning with the side to move in the
  // FEN. The node count holds for this depth alone: changing the depth needs a newly generated
  // count. The cost grows steeply, as the normal start position shows: 197281 nodes at depth 4 and
  // 4865609 at depth 5, about 25 times as many.
  int depth;
  // Counts the legal move paths of exactly that length, not distinct positions: two move orders
  // that reach the same board count twice. Lines that end earlier in mate or stalemate add
  // nothing. A mismatch shows that some move is missing, extra or wrongly made or taken back, but
  // not which one; comparing the counts below each first move narrows it down. Errors that cancel
  // out can leave the total right, which is why many different positions are listed.
  uint64_t nodes;
};

// The number in "after N" is the half-moves played, and it agrees with the FEN: White to move at
// move 6 gives (6 - 1) * 2 = 10, Black to move at move 10 gives 19. The castling rows isolate
// single rules. In "rRK5 w B" the king already stands on c1 and the rook would go to d1, but
// leaving b1 opens the line from a1 to the king, so castling is illegal. In "3RK3 w D" only the
// king moves. With a bishop on a4, the king on b1 may not cross d1. The Gg and Ff rows share one
// board, yet differ by 102 nodes.
inline constexpr Chess960Perft CHESS960_PERFT[] = {
    {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1", 4, 201143},  // start 0
    {"bqnbnrkr/pppppppp/8/8/8/8/PPPPPPPP/BQNBNRKR w KQkq - 0 1", 4, 198393},  // start 1
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},  // start 518
    {"rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq - 0 1", 4, 201143},  // start 959
    {"qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNRNKR w KQkq - 0 1", 4, 201178},  // start 100
    {"qbnrbknr/pppppppp/8/8/8/8/PPPPPPPP/QBNRBKNR w KQkq - 0 1", 4, 200496},  // start 200
    {"qbnrkrbn/pppppppp/8/8/8/8/PPPPPPPP/QBNRKRBN w KQkq - 0 1", 4, 165888},  // start 300
    {"bbrqnnkr/pppppppp/8/8/8/8/PPPPPPPP/BBRQNNKR w KQkq - 0 1", 4, 202125},  // start 400
    {"rbbqnknr/pppppppp/8/8/8/8/PPPPPPPP/RBBQNKNR w KQkq - 0 1", 4, 204436},  // start 500
    {"rbqnbkrn/pppppppp/8/8/8/8/PPPPPPPP/RBQNBKRN w KQkq - 0 1", 4, 200493},  // start 600
    {"rbqknnbr/pppppppp/8/8/8/8/PPPPPPPP/RBQKNNBR w KQkq - 0 1", 4, 201166},  // start 700
    {"bbrkqnrn/pppppppp/8/8/8/8/PPPPPPPP/BBRKQNRN w KQkq - 0 1", 4, 197708},  // start 800
    {"rbbkqrnn/pppppppp/8/8/8/8/PPPPPPPP/RBBKQRNN w KQkq - 0 1", 4, 163798},  // start 900
    {"qrnbnkbr/pppppppp/8/8/8/8/PPPPPPPP/QRNBNKBR w KQkq - 0 1", 4, 198623},  // start 397
    {"rbbnknrq/pppppppp/8/8/8/8/PPPPPPPP/RBBNKNRQ w KQkq - 0 1", 4, 203045},  // start 564
    {"bnrbnkrq/pppppppp/8/8/8/8/PPPPPPPP/BNRBNKRQ w KQkq - 0 1", 4, 233585},  // start 177
    {"rkrbqnbn/pppppppp/8/8/8/8/PPPPPPPP/RKRBQNBN w KQkq - 0 1", 4, 164162},  // start 925
    {"rkqrnbbn/pppppppp/8/8/8/8/PPPPPPPP/RKQRNBBN w KQkq - 0 1", 4, 166301},  // start 910
    {"nnqbrkbr/pppppppp/8/8/8/8/PPPPPPPP/NNQBRKBR w KQkq - 0 1", 4, 163874},  // start 45
    {"qnrkbbrn/pppppppp/8/8/8/8/PPPPPPPP/QNRKBBRN w KQkq - 0 1", 4, 197276},  // start 298
    {"rkrnbbqn/pppppppp/8/8/8/8/PPPPPPPP/RKRNBBQN w KQkq - 0 1", 4, 167148},  // start 938
    {"bbqrkrnn/pppppppp/8/8/8/8/PPPPPPPP/BBQRKRNN w KQkq - 0 1", 4, 163770},  // start 864
    {"rbqkbnrn/pppppppp/8/8/8/8/PPPPPPPP/RBQKBNRN w KQkq - 0 1", 4, 165334},  // start 792
    {"rknbbrqn/pppppppp/8/8/8/8/PPPPPPPP/RKNBBRQN w KQkq - 0 1", 4, 166456},  // start 841
    {"rnkqbbnr/pppppppp/8/8/8/8/PPPPPPPP/RNKQBBNR w KQkq - 0 1", 4, 199322},  // start 538
    {"rbknqnbr/pppppppp/8/8/8/8/PPPPPPPP/RBKNQNBR w KQkq - 0 1", 4, 203232},  // start 732
    {"qbbrnnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBRNNKR w KQkq - 0 1", 4, 201145},  // start 388
    {"qrknbrnb/pppppppp/8/8/8/8/PPPPPPPP/QRKNBRNB w KQkq - 0 1", 4, 198248},  // start 779
    {"nbqrkrbn/pppppppp/8/8/8/8/PPPPPPPP/NBQRKRBN w KQkq - 0 1", 4, 134980},  // start 316
    {"qrnkbbnr/pppppppp/8/8/8/8/PPPPPPPP/QRNKBBNR w KQkq - 0 1", 4, 201571},  // start 490
    {"qbrnknbr/pppppppp/8/8/8/8/PPPPPPPP/QBRNKNBR w KQkq - 0 1", 4, 202936},  // start 492
    {"rbnknrbq/pppppppp/8/8/8/8/PPPPPPPP/RBNKNRBQ w KQkq - 0 1", 4, 201132},  // start 572
    {"nqrkrnbb/pppppppp/8/8/8/8/PPPPPPPP/NQRKRNBB w KQkq - 0 1", 4, 197448},  // start 319
    {"nrbbkrqn/pppppppp/8/8/8/8/PPPPPPPP/NRBBKRQN w KQkq - 0 1", 4, 136775},  // start 357
    {"rnqkrnbb/pppppppp/8/8/8/8/PPPPPPPP/RNQKRNBB w KQkq - 0 1", 4, 199511},  // start 623
    {"brqkrnnb/p1p3p1/3ppp2/Pp5p/8/4N1PP/1PPPPP2/BRQKR1NB w EBeb - 0 6", 4, 531400},  // start 883 after 10
    {"nrbbnkqr/p1ppp1p1/5p2/7p/PN4P1/1p3P1P/1PPPP1N1/1RBB1QKR w KQ - 5 10", 4, 717506},  // start 149 after 18
    {"qrb2krb/1p3pnp/p2np3/P1pp2p1/1P3N2/8/NBPPPPPP/QR3KRB b GBgb - 1 10", 4, 669080},  // start 391 after 19
    {"rq1bb1kr/ppppp2p/6n1/n4pp1/3P3P/PN4N1/1PP1PPP1/RQ1BB1KR w KQkq - 2 7", 4, 682026},  // start 409 after 12
    {"rkr2Nnn/1pb1p1p1/2b5/2pp1p1P/P7/5P2/P1PPPQP1/RKRBB2N w CAca - 2 11", 4, 683184},  // start 921 after 20
    {"bn1k1qrb/3rpp1p/p1p3p1/1p6/3pP3/P4QPP/3P1P2/BNKRN1RB b k - 2 13", 4, 639351},  // start 259 after 25
    {"bnkrrbq1/2pp1p2/8/2PPp1pp/1p1P1P2/7P/PB1KB1P1/1NR1R1QN w - - 0 14", 4, 1274003},  // start 354 after 26
    {"nbqrnkbr/pp2p1pp/3p4/2p2p2/2P5/1P5P/P1NPPPP1/1BQRNKBR b KQkq - 0 4", 4, 464155},  // start 124 after 7
    {"bqr1kbr1/p1ppppp1/1p4n1/6np/PP3P2/4P2P/1BPP2P1/1QRNKBRN w GCgc - 0 7", 4, 1025537},  // start 578 after 12
    {"r1bkr2b/p3NBp1/1p1p1n2/2p1p3/P3pq2/1P4PN/QBPP3P/R1K5 b kq - 1 18", 4, 1292913},  // start 887 after 35
    {"br1krbN1/pp1npppp/3p2n1/2p5/P2P1N2/8/1PP1PPPP/BR1KRBQ1 b EB - 2 8", 4, 417190},  // start 642 after 15
    {"r1bbr3/1pk1p2n/p1pp1p1Q/P5p1/6Pp/1PP2N2/R2PPP1P/K1BBRN2 w - - 0 14", 4, 418979},  // start 949 after 26
    {"qrnknb1r/p1ppp1pp/1p6/3b1p2/P5P1/1P6/2PPPP1P/QRNKNBBR w HBhb - 1 4", 4, 942993},  // start 494 after 6
    {"qr1bnk1r/ppppn3/5ppp/4p3/PPb4P/3N4/Q1PPPPP1/1RNB1KBR w KQkq - 1 7", 4, 924521},  // start 397 after 12
    {"r1n1nrb1/pk3p2/2pp4/2PpN1p1/7p/PP5P/5PP1/RK1BbRBQ w FA - 2 15", 4, 407808},  // start 765 after 28
    {"r2nbB1r/p1k5/npp1p3/2Q3qp/1bP1pp2/N1NP1P1P/PP4P1/R2K1B1R b - - 5 17", 4, 2479176},  // start 554 after 33
    {"rb1qk1nr/pppppp1b/1n4pp/2P1N3/P7/1P1P2P1/4PP1P/RBNQ1KBR b HA - 0 8", 4, 276205},  // start 428 after 15
    {"rnbkq2b/1p2pp2/p1p5/4P2p/2p2n2/P4PPP/3PK3/RNB2NRB w q - 2 15", 4, 73936},  // start 535 after 28
    {"bbrqkrn1/ppp1pppp/8/8/3p1n1P/1P3PP1/PBPPP3/1BRQKRNN b FCfc - 1 5", 4, 313104},  // start 880 after 9
    {"b1nbrrk1/pp1npp1p/2pp4/6q1/3P4/N2BP2p/PPP2PPR/B1N1RKQ1 w Q - 2 10", 4, 1199206},  // start 65 after 18
    {"r1n2r1b/kpp1pppb/p1qpn2p/8/2P1N3/1N2PBP1/PP1P1P1P/RK2QRB1 w FA - 1 8", 4, 683178},  // start 751 after 14
    {"rq1nk1r1/pp1b1p2/2p3pn/3ppB1p/PPP5/2NPP1PN/5P1P/bQB1KR2 b Kq - 3 15", 4, 1012415},  // start 599 after 29
    {"3qkbnr/r1pbp3/1pQ3pp/p2p1p2/P3P3/2PP3P/1P1B1PP1/RN2KBNR b Hh - 0 12", 4, 643675},  // start 518 after 23
    {"bbkq2n1/ppp2p2/3r2pr/P2p1P1p/4pN2/4N3/1PPPPQPP/BBRK1R2 b Q - 0 11", 4, 903836},  // start 704 after 21
    {"rk2r2q/1n3pb1/p1bppPp1/1pp4p/PPP3P1/3P3P/K3N2Q/R1RNBB2 w a - 1 19", 4, 1698061},  // start 954 after 36
    {"1rn3rb/1B2kpp1/1p1pp2p/1bn5/2N4P/P5P1/1PPP1P2/QR1KBR2 b - - 2 20", 4, 759838},  // start 587 after 39
    {"rn1n1r1b/pkq2b2/2p2p2/1p1pP1pp/Q5PP/NP1K4/P1P1PP2/R2N1RBB b - - 6 12", 4, 1028675},  // start 559 after 23
    {"rb1rb1n1/1k1p1p1p/ppp5/1Pn1p1pN/4QqP1/8/P1PPPP1P/RBKRB1N1 w KQ - 9 12", 4, 1014614},  // start 952 after 22
    {"rkq2bb1/p1pprp2/1p4np/3np1p1/NPPP1P2/5KP1/P3P2P/2RQRBBN w a - 1 15", 4, 1043352},  // start 830 after 28
    {"rk1qbnrb/2pppppp/1n6/pp6/P4P2/6NP/1PPPP1P1/RKNQB1RB b KQkq - 0 4", 4, 410576},  // start 731 after 7
    {"nnbrkbq1/1ppppppr/p7/7p/3PP3/7P/PPP1KPP1/NNBR1BQR b d - 0 4", 4, 421001},  // start 70 after 7
    {"3k1bqr/rbnnp1pp/3p4/N1P1Pp2/3P4/8/PNP1KP1P/R1B2BQR w k - 3 20", 4, 2098400},  // start 262 after 38
    {"r1n1nk2/3ppbpr/5p2/pPP4p/1P4PP/qB1N1P1R/4PK1B/bRN5 w - - 1 20", 4, 1791913},  // start 397 after 38
    {"1rk1nqb1/2n4r/ppp2ppp/3p4/P1PpP1PP/1P6/1RB1KP1B/N1N1Q2R b - - 1 19", 4, 1422418},  // start 269 after 37
    {"r1b3qn/1N3rp1/p1kp4/4pp2/2p2PPp/PPP5/3PP2P/R1b1KR1N w - - 0 18", 4, 641702},  // start 836 after 34
    {"nb1knq2/2pr1b1r/1p3p1p/4Q2p/3pPPP1/P2P4/1KP4P/NB3RBR b - - 0 20", 4, 828844},  // start 268 after 39
    {"1r1krb2/1b1ppp1p/1p1n3n/6p1/8/PNQ4N/1PPPP2q/BR1KRB2 b eb - 2 12", 4, 1180935},  // start 658 after 23
    {"n1b3r1/q1bppk1p/np4p1/2p5/P1P1P1PN/7P/2NP1r2/2B1R1KR w K - 1 17", 4, 729263},  // start 21 after 32
    {"rbb1k1r1/2p1pqpn/1pn1Np1p/p2p4/8/P1P1N2P/1R2PPPR/1BB1KQ2 w - - 0 20", 4, 1322792},  // start 532 after 38
    {"nrk2bb1/5rp1/2q5/p1ppp2p/B4p2/PRPPPP2/2N3PP/2KRQ1BN w Kq - 0 18", 4, 1653242},  // start 366 after 34
    {"rqnbr1k1/p3p1pp/1p2b1n1/2pp3N/7P/3P1PN1/PPPQP1P1/R2BBKR1 w GA - 0 13", 4, 765728},  // start 601 after 24
    {"rnbb1nrq/1ppk1ppp/3p4/p2Pp1N1/P6P/8/1PP1PPP1/RNBBK1RQ w KQ - 0 9", 4, 459874},  // start 565 after 16
    {"nr1rkb2/p1p1p3/qp1p2n1/6pp/3P1PBQ/1bP1P3/PPR1R2P/N1K3BN w - - 3 18", 4, 1398319},  // start 366 after 34
    {"rq2r1nn/2pk1pp1/Pp2pb2/p2p3p/P1P3P1/2Q1P3/R2P1P1P/2BBKRNN w K - 1 13", 4, 1607786},  // start 885 after 24
    {"r1qn1bkr/ppp1pbpp/3p4/N4p2/1P1nP3/2P5/PN1P1PPP/R1Q1BBKR b HAha - 1 7", 4, 1014707},  // start 426 after 13
    {"rkr2nb1/n1p2p1p/4q3/1p2p1p1/P1N1P2P/2PP4/5PP1/RKb3BB b Qq - 0 15", 4, 647096},  // start 815 after 29
    {"r3rn2/p1pq3p/k3pb2/1p3pp1/BPNp4/2PP1n1P/PQK1PPP1/3R1RBN b - - 2 16", 4, 1465086},  // start 909 after 31
    {"2qr1rkn/bbpp1ppp/8/pp2p2N/P6P/4PPP1/BPPP4/B1QRKRN1 w KQ - 1 9", 4, 408041},  // start 864 after 16
    {"1r5r/pbp1bkB1/q2n1n2/1p1p1ppp/1P2pP2/PR1PP1PP/2PQ2KR/3BN1N1 b - - 5 19", 4, 1645492},  // start 497 after 37
    {"1b2rkr1/1b1pp1np/p1p5/2P2pp1/Pp1n3P/1P1P1PPN/1Q4K1/1B1NB2R b q - 4 18", 4, 1145400},  // start 196 after 35
    {"1r2k1r1/8/8/8/8/8/8/1R3KR1 w GBgb - 0 1", 4, 220502},  // castling
    {"4k3/8/8/8/8/8/8/6KR w H - 0 1", 4, 5571},  // castling
    {"6kr/8/8/8/8/8/8/6KR b Hh - 0 1", 4, 18794},  // castling
    {"k7/8/8/8/8/8/8/rRK5 w B - 0 1", 4, 6100},  // castling
    {"k7/8/8/8/8/8/8/qRK5 w B - 0 1", 4, 11702},  // castling
    {"4k3/8/8/8/8/8/8/1RK5 w B - 0 1", 4, 6094},  // castling
    {"4k3/8/8/8/8/8/8/3RK3 w D - 0 1", 4, 4965},  // castling
    {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", 4, 5549},  // castling
    {"4k3/8/8/8/b7/8/8/1K5R w H - 0 1", 4, 28564},  // castling
    {"4k3/8/8/8/8/8/8/1K4rR w H - 0 1", 4, 14135},  // castling
    {"4k3/8/8/8/8/6b1/8/1K5R w H - 0 1", 4, 45778},  // castling
    {"3k4/8/8/8/8/8/8/qR1K4 w B - 0 1", 4, 33911},  // castling
    {"rk4r1/8/8/8/8/8/8/RK4R1 w GAga - 0 1", 4, 218225},  // castling
    {"1rk3r1/8/8/8/8/8/8/1RK3R1 w GBgb - 0 1", 4, 214105},  // castling
    {"r4rk1/8/8/8/8/8/8/R4RK1 w FAfa - 0 1", 4, 302906},  // castling
    {"2r1kr2/8/8/8/8/8/8/2R1KR2 b FCfc - 0 1", 4, 184478},  // castling
    {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", 4, 314346},  // castling
    {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", 4, 237166},  // castling
    {"nrk3rn/8/8/8/8/8/8/NRK3RN w GBgb - 0 1", 4, 318774},  // castling
    {"4k3/8/8/8/8/8/5r2/1R2K2R w HB - 0 1", 4, 121866},  // castling
    {"4k3/8/8/8/8/8/3r4/R3K1R1 w GA - 0 1", 4, 121496},  // castling
    {"2k5/8/8/8/8/8/8/R2K3R w HA - 0 1", 4, 16416},  // castling
    {"rr2k3/8/8/8/8/8/8/RR2K3 w Bb - 0 1", 4, 195240},  // castling
    {"4krr1/8/8/8/8/8/8/4KRR1 w Gg - 0 1", 4, 107780},  // castling
    {"4krr1/8/8/8/8/8/8/4KRR1 w Ff - 0 1", 4, 107678},  // castling
    {"b3k2r/8/8/8/8/8/8/4KR1B w Fh - 0 1", 4, 130989},  // castling
};

// Each position here also stands in the table above, so a failure at depth 5 alone points to
// something that first shows on the fifth half-move. The second and third rows are mirror images
// with equal counts at depth 4, 201143, but 4975808 and 4973573 at depth 5. That difference is
// right: castling puts the king on the c or g file whichever way the pieces are arranged, so
// mirroring does not preserve it. Do not make the two equal. In the row with the rook on f2, f1 is
// attacked, so White can castle at first only towards the b1 rook.
inline constexpr Chess960Perft CHESS960_PERFT_DEEP[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
    {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1", 5, 4975808},
    {"rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq - 0 1", 5, 4973573},
    {"1r2k1r1/8/8/8/8/8/8/1R3KR1 w GBgb - 0 1", 5, 5094531},
    {"1rk3r1/8/8/8/8/8/8/1RK3R1 w GBgb - 0 1", 5, 4943472},
    {"4k3/8/8/8/8/8/5r2/1R2K2R w HB - 0 1", 5, 2869293},
    {"k7/8/8/8/8/8/8/rRK5 w B - 0 1", 5, 93860},
};
