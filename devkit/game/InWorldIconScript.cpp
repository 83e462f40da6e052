#include "devkit/game/InWorldIconScript.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/Actor.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUD.h"
#include "engine/render/Material.h"
#include "game/icons/OrderIcons.h"
#include "game/icons/UnitIcon.h"

namespace
{
	void AddIconNatives(UStruct* Vector)
	{
		UClass* Icon = AInWorldIcon::GetClassObject();
		auto CanvasParm = [](UFunction* F, const TCHAR* Name) { AddGameParm(F, ObjectKind(), Name, 0, UCanvas::GetClassObject()); };
		auto HudParm = [](UFunction* F, const TCHAR* Name) { AddGameParm(F, ObjectKind(), Name, 0, AHUD::GetClassObject()); };
		AddGameNative(Icon, "RenderIcon", [&](UFunction* F) {
			CanvasParm(F, "C");
			HudParm(F, "H");
		});
		AddGameNative(Icon, "GetWorldLocation", [&](UFunction* F) {
			CanvasParm(F, "C");
			AddStructProperty(F, "ReturnValue", Vector, PF_Parm | PF_OutParm | PF_ReturnParm);
		});
		AddGameNative(Icon, "GetScreenToWorldDelta", [&](UFunction* F) {
			AddStructProperty(F, "Delta", Vector, PF_Parm);
			AddGameParm(F, FloatKind(), "Distance");
			AddStructProperty(F, "ReturnValue", Vector, PF_Parm | PF_OutParm | PF_ReturnParm);
		});
		AddGameNative(Icon, "DoRenderCalculations", [&](UFunction* F) { CanvasParm(F, "C"); });
		AddGameNative(Icon, "DrawJEXHud", [&](UFunction* F) {
			CanvasParm(F, "C");
			HudParm(F, "H");
			AddGameParm(F, IntKind(), "Extra");
			AddGameParm(F, BoolKind(), "bSkip");
		});
		AddGameNative(Icon, "DetachFromParent", [](UFunction* F) { AddGameParm(F, BoolKind(), "bKeep"); });
		AddGameNative(Icon, "DetachIcon", [](UFunction* F) {
			AddGameParm(F, IntKind(), "Index");
			AddGameParm(F, BoolKind(), "bKeep");
		});
		AddGameNative(Icon, "AttachIcon", [&](UFunction* F) {
			AddGameParm(F, ObjectKind(), "Child", 0, Icon);
			AddGameParm(F, IntKind(), "Index");
			AddGameParm(F, BoolKind(), "bKeepDisplaced");
		});

		UClass* Order = AInWorldOrderIconBase::GetClassObject();
		AddGameNative(Order, "ShowRing", [](UFunction* F) { AddGameParm(F, BoolKind(), "bShow"); });
		AddGameNative(Order, "Update", [&](UFunction* F) {
			AddGameParm(F, IntKind(), "Slot");
			AddGameParm(F, UByteProperty::GetClassObject(), "SpriteIndex");
			AddGameParm(F, BoolKind(), "bShowOrder");
			AddStructProperty(F, "OrderLocation", Vector, PF_Parm);
			AddGameParm(F, ObjectKind(), "Parent", 0, Icon);
			AddGameParm(F, ObjectKind(), "Target", 0, AActor::GetClassObject());
			AddStructProperty(F, "Unused", Vector, PF_Parm);
		});
		for (UClass* Concrete : {AInWorldOrderIcon::GetClassObject(), AInWorldOrderIconB::GetClassObject()})
			AddGameNative(Concrete, "UpdateIcons", [&](UFunction* F) { AddStructProperty(F, "OrderLocation", Vector, PF_Parm); });

		UClass* UnitIcon = AInWorldUnitIcon::GetClassObject();
		AddGameNative(UnitIcon, "RenderClock", [&](UFunction* F) {
			AddGameParm(F, ObjectKind(), "M", 0, UMaterial::GetClassObject());
			for (const TCHAR* Name : {"U", "V", "UL", "VL"})
				AddGameParm(F, FloatKind(), Name);
			AddStructProperty(F, "ClockLocation", Vector, PF_Parm);
			AddGameParm(F, FloatKind(), "Radius");
			AddGameParm(F, FloatKind(), "Percent");
			CanvasParm(F, "C");
		});
		AddGameNative(UnitIcon, "MyDrawSuppressionClock", [&](UFunction* F) {
			CanvasParm(F, "C");
			AddGameParm(F, ObjectKind(), "T", 0, UMaterial::GetClassObject());
			AddGameParm(F, FloatKind(), "SX");
			AddGameParm(F, FloatKind(), "SY");
		});
		AddGameNative(UnitIcon, "SetOrderMode", [](UFunction* F) { AddGameParm(F, BoolKind(), "bOn"); });
	}

	const FScriptDefault InWorldIconDefaults[] = {
		{"InWorldIcon", "Alpha", "255"},
		{"InWorldIcon", "Opacity", "1.0"},
		{"InWorldIcon", "NearDistance", "300"},
		{"InWorldIcon", "FarDistance", "3000"},
		{"InWorldIcon", "NearScale", "1.0"},
		{"InWorldIcon", "FarScale", "0.4"},
		{"InWorldIcon", "BaseScale", "1.0"},
		{"InWorldIcon", "IconScaleX", "1.0"},
		{"InWorldIcon", "IconScaleY", "1.0"},
		{"InWorldIcon", "TileScaleX", "1.0"},
		{"InWorldIcon", "TileScaleY", "1.0"},
		{"InWorldIcon", "DistanceScale", "1.0"},
		{"InWorldIcon", "OcclusionInterval", "0.2"},
		{"InWorldIcon", "OcclusionTolerance", "40"},
		{"InWorldIcon", "MaxDrawDistance", "6000"},
		{"InWorldIcon", "DrawColor", "(R=255,G=255,B=255,A=255)"},
	};
} // namespace

bool AddInWorldIconScript(UObject* Package)
{
	UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
	if (!Vector)
		return false;
	AddIconNatives(Vector);
	FPlainTestArchive Plain;
	for (UClass* Class : {AInWorldIcon::GetClassObject(), AInWorldOrderIconBase::GetClassObject(), AInWorldOrderIcon::GetClassObject(),
			 AInWorldOrderIconB::GetClassObject(), AInWorldUnitIcon::GetClassObject()})
		Class->Link(Plain, 1);
	return !Plain.IsError && ApplyScriptDefaults(Package, InWorldIconDefaults, (INT)(sizeof(InWorldIconDefaults) / sizeof(InWorldIconDefaults[0])));
}
