#pragma once
class UObject;

// The navigation controller's part of JEXAI.U ("NavigationController"):
// its tuning as defaults (a plain route longer than 1500 turns a cover
// manoeuvre to the cover-aware search; cover searched within 1200, vantage
// points within 1500; standing or crouched cover; exposure weighed 0.7)
// and the script of the soldiers' moves (SampleSoldierNavigation.h).
// Run after the package's natives are declared. False when a member is
// missing.
bool AddNavigationScript(UObject* Package);
