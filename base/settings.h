// The settings read from karvo.ini (the reader is the shell's ReadConfig).
#pragma once

extern int hash_mb;       // requested, then obtained, transposition table MB
extern int qcd;           // quiescence check budget, 0..64
extern int nad;           // null-move depth setting in twelfths of a ply
extern int tsf;           // time safety reserve in seconds, 0..60
extern int book_enabled;  // 1 when the opening book is used
