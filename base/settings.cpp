// The karvo.ini settings and their defaults.
#include "base/settings.h"

int hash_mb = 16;
int qcd = 0;
int nad = 72;
int tsf = 0;
int book_enabled = 0;
