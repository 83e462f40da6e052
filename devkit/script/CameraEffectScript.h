#pragma once

class UClass;

// The player controller's camera-effect events, added to the engine's
// script part of PlayerController: AddCameraEffect(CameraEffect NewEffect,
// optional bool RemoveExisting) makes NewEffect the view's camera effect,
// RemoveCameraEffect(CameraEffect ExEffect) takes it away when it is the
// one the view has. False when the class lacks its CameraEffect member.
bool AddCameraEffectScript(UClass* PlayerController);
