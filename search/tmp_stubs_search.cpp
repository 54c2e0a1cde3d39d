// TEMPORARY, untracked: weak stand-ins until the owners land.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "eval/eval.h"
#include "notation/notation.h"
#include "search/search.h"
#include "shell/shell.h"
#define W __attribute__((weak))
W FILE *log_file = nullptr;
W int qcd = 0, nad = 72, tsf = 0, xboard_mode = 0;
W void PrintRaw(const char *fmt, ...) { va_list a; va_start(a, fmt); vprintf(fmt, a); va_end(a); }
W void PrintToFile(FILE *f, const char *fmt, ...) { va_list a; va_start(a, fmt); vfprintf(f, fmt, a); va_end(a); fputc('\n', f); fflush(f); }
W void AgeSearchTables() {}
W void ClearHashTables() {}
W void DoMove(int, int) {}
W int DoMoveCheckDraw(int, int) { return 0; }
W void DoNull(int) {}
W void UndoNull(int) {}
W void UndoMove(int, int) {}
W int Evaluate(int, int, int) { return 0; }
W s_move *GenCaptures(s_move *l, int) { return l; }
W s_move *GenCapturesPseudo(s_move *l, int) { return l; }
W s_move *GenCheck(s_move *l, int) { return l; }
W s_move *GenEvasions(s_move *l, int) { return l; }
W int HashProbe(int, int *, int *, int *, int *, int *) { return 0; }
W void HashStore(int, int, int, int, int, int) {}
W bool MoveLandsThreatened(int) { return false; }
W bool Threatened(int) { return false; }
W bool SquareAttacked(int, int) { return false; }
W int SEE(int) { return 0; }
W const char *MoveToFixed(int) { return "?    "; }
W const char *MoveToLong(int) { return "?     "; }
W const char *MoveToSan(int, int) { return "?"; }
W void MoveToFront(s_move *, s_move *) {}
W void SortMoves(s_move *, s_move *, int) {}
W int NextMove(int) { return 0; }
W int Repetition(int, int) { return 0; }
W void UpdateHistory(int, int, int) {}
W s_move move_stack[MOVE_STACK_SIZE];
W PlyInfo ply_info[MAX_PLY];
W int hash_mb = 16;
W void InitEvalTables() {}
W void InitGame() { InitAttackTables(); InitPawnGeometry(WHITE, WP, 8); InitPawnGeometry(BLACK, BP, -8); InitEvalTables(); SetBoard(START_FEN); }
W const char *MoveToCoord(int m) { static char b[8]; snprintf(b, 8, "%c%c%c%c%s", 'a' + (m & 7), '1' + ((m >> 3) & 7), 'a' + ((m >> 6) & 7), '1' + ((m >> 9) & 7), Promo(m) ? "q" : ""); return b; }
W int ParseMove(const char *t, s_move *f, s_move *e) { for (; f < e; f++) if (!strncmp(t, MoveToCoord(f->move), 4)) return f->move; return -2; }
