#pragma once

// Puts the launcher behind the front end's host (frontend/FrontEndHost.h).
void InstallFrontEndHost();

class FPSPSaveData;
// The profile store's save-data request as it stands (the stage report
// reads when a save has ended).
const FPSPSaveData& ProfileSaveDataState();
