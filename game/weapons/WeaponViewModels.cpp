// The first-person view models' skins of the infantry weapons: each class's
// textures (its own, and the hands or, for the M1 Carbine, the sight),
// loaded by name once a run and shared by every weapon of the class.
#include "engine/pawn/Pawn.h"
#include "engine/render/Texture.h"
#include "game/weapons/OfflineInfantryWeapons.h"
#include "game/weapons/WeaponClasses.h"
#include "platform/ImageSection.h"

namespace
{
	constexpr INT MostSkins = 4;
	// Room for this many skins is made before they are written.
	constexpr INT SkinRoom = 4;
	// The team whose soldiers see the view models' skins.
	constexpr BYTE ViewModelTeam = 2;

	// A class's skins in index order (the names exactly as the texture
	// packages are named; the US weapons' hands are the German package's).
	struct FViewModelRow
	{
		INT Count;
		const TCHAR* Names[MostSkins];
	};
	const FViewModelRow ViewModelRows[] = {
		{3, {"t_view_model_de.View_weapons.view_fg42", "t_view_model_de.View_weapons.view_fg42_b", "t_view_model_de.View_weapons.view_hand"}},
		{2, {"t_view_model_de.View_weapons.view_k98", "t_view_model_de.View_weapons.view_hand", nullptr}},
		{2, {"t_view_model_de.View_weapons.view_stg44", "t_view_model_de.View_weapons.view_hand", nullptr}},
		{2, {"T_View_model_us.View_weapons.view_bar", "T_View_model_de.View_weapons.view_hand", nullptr}},
		{2, {"T_View_model_us.View_weapons.view_m1", "T_View_model_de.View_weapons.view_hand", nullptr}},
		{3, {"T_View_model_us.View_weapons.view_m1_carbine", "T_View_model_us.View_weapons.view_m1_carbine", "T_View_model_de.View_weapons.view_m1_carbine_sight"}},
		{2, {"T_View_model_us.View_weapons.view_m3a1", "T_View_model_de.View_weapons.view_hand", nullptr}},
		{3, {"T_View_model_us.View_weapons.view_springfield", "T_View_model_us.View_weapons.view_springfield", "T_View_model_de.View_weapons.view_hand"}},
		{2, {"T_View_model_us.View_weapons.view_thompson", "T_View_model_de.View_weapons.view_hand", nullptr}},
		// The offline build's scoped K98 and MP40.
		{4, {"t_view_model_de.View_weapons.view_k98", "t_view_model_de.View_weapons.view_k98", "t_view_model_de.View_weapons.view_k98", "t_view_model_de.View_weapons.view_hand"}},
		{2, {"t_view_model_de.View_weapons.view_mp40", "t_view_model_de.View_weapons.view_hand", nullptr}},
	};
	constexpr INT ViewModelRowCount = (INT)(sizeof(ViewModelRows) / sizeof(ViewModelRows[0]));
	enum EViewModelRow
	{
		RowFG42,
		RowK98,
		RowSTG44,
		RowBar,
		RowM1,
		RowM1Carbine,
		RowM3A1,
		RowSpringfield,
		RowThompson,
		RowK98Sniper,
		RowMP40,
	};

	// Each class's loaded textures, for the whole run (a memory image keeps
	// them with the objects they name).
	ENGINE_IMAGE_DATA UMaterial* ViewModelCache[ViewModelRowCount][MostSkins];
}

void ApplyViewModelSkins(AWeapon* Weapon, INT Row)
{
	if (Row < 0 || Row >= ViewModelRowCount)
		return;
	APawn* Holder = Weapon->Instigator;
	if (!Holder || !Holder->IsLocallyControlled() || Holder->PawnTeam != ViewModelTeam)
		return;
	TArray<UMaterial*>& Skins = Weapon->Skins;
	if (Skins.Max < SkinRoom)
	{
		Skins.Max = SkinRoom;
		Skins.Realloc(sizeof(UMaterial*));
	}
	const FViewModelRow& Skin = ViewModelRows[Row];
	UMaterial** Cache = ViewModelCache[Row];
	// Only the first texture tells whether the class has loaded its own (in
	// this run of the object system). The textures stay rooted, so that
	// the level's garbage collection never leaves the cache pointing at
	// freed objects once no weapon wears them.
	if (!UObject::IsValidObject(Cache[0]) || !Cache[0]->IsA(UTexture::GetClassObject()))
		for (INT i = 0; i < Skin.Count; i++)
		{
			Cache[i] = Cast<UMaterial>(UObject::DynamicLoadObject(Skin.Names[i], UTexture::GetClassObject(), 0));
			if (Cache[i])
				UObject::AddToRoot(Cache[i]);
		}
	Skins.Num = Skin.Count;
	for (INT i = 0; i < Skin.Count; i++)
		Skins[i] = Cache[i];
}

#define VIEW_MODEL_SKINS(TClass, TRow) \
	void TClass::ChangeSkinZoomOut() \
	{ \
		ApplyViewModelSkins(this, TRow); \
	}
VIEW_MODEL_SKINS(AWeapDEFG42_, RowFG42)
VIEW_MODEL_SKINS(AWeapDEK98_, RowK98)
VIEW_MODEL_SKINS(AWeapDESTG44_, RowSTG44)
VIEW_MODEL_SKINS(AWeapUSBar, RowBar)
VIEW_MODEL_SKINS(AWeapUSM1_, RowM1)
VIEW_MODEL_SKINS(AWeapUSM1Carbine, RowM1Carbine)
VIEW_MODEL_SKINS(AWeapUSM3A1_, RowM3A1)
VIEW_MODEL_SKINS(AWeapUSSpringfield, RowSpringfield)
VIEW_MODEL_SKINS(AWeapUSThompson, RowThompson)
VIEW_MODEL_SKINS(AWeapDEK98Sniper, RowK98Sniper)
VIEW_MODEL_SKINS(AWeapDEMP40_, RowMP40)
#undef VIEW_MODEL_SKINS
