#pragma once

// Puts the launcher behind the front end's host (frontend/FrontEndHost.h).
void InstallFrontEndHost();
