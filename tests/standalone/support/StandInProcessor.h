#pragma once

/* Set before a window is built: whether the shell tests' stand-in processor offers an editor. */
extern bool standInOffersEditor;
