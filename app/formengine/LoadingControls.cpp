/*
 * Counts live guards in one plain int, so guards belong on a single thread.
 */
#include "LoadingControls.h"

namespace basFormSetup {

namespace {
int depth = 0;
}

bool bLoadingControls()
{
    return depth > 0;
}

LoadingControlsGuard::LoadingControlsGuard()
{
    ++depth;
}

LoadingControlsGuard::~LoadingControlsGuard()
{
    --depth;
}

}  // namespace basFormSetup
