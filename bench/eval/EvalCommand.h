#pragma once
#include <ostream>

// tovra-eval --out DIR [--block N] [--records] [--json] FILE...
// The whole program behind main(): results go to DIR, the summary to `out`, problems to `err`.
// Returns 0 when every file was converted, 1 when some failed, 2 on a usage error.
int runEvalCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
