#pragma once
#include "core/object/CoreClasses.h"

// Small records of the engine package kept beside a map or a save: the
// level summary a map package holds, the save-game manager's manifest and
// the modifier record.
class ULevelSummary : public UObject
{
	DECLARE_CLASS(ULevelSummary, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/LevelSummaryMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ULevelSummary()
	{}

	// After loading, the title becomes the localised one: key "Title" of
	// section "LevelInfo0" in the localisation file of the map package
	// (the summary's outer, by its name and instance number), when there
	// is one.
	void PostLoad() override;
};

// One entry of a manifest: values and texts whose meaning the save-game
// manager gives. The entry owns its four texts.
struct FManifestEntry
{
	INT Value0;
	FString Text0;
	FString Text1;
	INT Values[3];
	FString Text2;
	FString Text3;
	INT Value4;
};

class UManifest : public UObject
{
	DECLARE_CLASS(UManifest, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/ManifestMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UManifest()
	{}
	// Removes every entry, then the array's storage goes with it.
	~UManifest() override;

	// Removes Count entries from Start, freeing their texts, and closes
	// the gap. A range reaching outside the entries is cut to the part
	// that lies inside them.
	void RemoveEntries(INT Start, INT Count);
};

class UEModifier : public UObject
{
	DECLARE_CLASS(UEModifier, UObject, UObject)
public:
	static const FNativeMemberList MemberList;
	UEModifier()
	{}
};
