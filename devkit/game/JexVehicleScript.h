#pragma once

class UObject;

// The script of the offline build's vehicle bases of "jexBase" beyond their
// member lists: the simulated vehicle's natives UpdateVehicle (float
// DeltaTime), GraphData (string Label, float Value) and PreloadTankData
// (int Kind, string Data).
bool AddJexVehicleScript(UObject* Package);

// The script of "jexVehicles" beyond its member lists: the tank's natives
// UpdateWheels (float DeltaTime), CheckAddToWheels (Actor A, bool bFirst),
// TankTickJob (float DeltaTime), RemoveCornerPointsFromNavPointCaches and
// ClaimUnClaimNavPoints.
bool AddJexVehiclesScript(UObject* Package);
