#pragma once
// The filling flag: true while the program itself writes into field controls,
// so the screens' change handlers do not take the writes for the user's. It
// counts: a writer inside another never clears it early, and an error never
// leaves it set.
//
//     {
//         basFormSetup::LoadingControlsGuard filling;
//         ... write controls ...
//     }
//     if (basFormSetup::bLoadingControls()) return;   // in a change handler
namespace basFormSetup {

bool bLoadingControls();

class LoadingControlsGuard {
public:
    LoadingControlsGuard();
    ~LoadingControlsGuard();
    LoadingControlsGuard(const LoadingControlsGuard&) = delete;
    LoadingControlsGuard& operator=(const LoadingControlsGuard&) = delete;
};

}  // namespace basFormSetup
