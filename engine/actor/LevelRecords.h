#pragma once
#include "core/object/CoreClasses.h"

// Small records of the engine package kept beside a map or a save: the
// level summary a map package holds, the save-game manager's save list and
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

// One saved game of the save list. The script package declares the same
// struct ("SaveGameEntry", host sizes), so its layout is the list's:
// the save-game manager sets the main object (null while the save's
// package is not loaded), the name, the file's size (-1 when it cannot be
// opened), the date, the time and the damaged flag; the details are the
// script's, filled by the list's "FillSavedGameInfo" event. The entry owns
// its texts.
struct FSaveGameEntry
{
	UObject* Object;
	FString Name;
	FString Details;
	BYTE DetailBytes[4];
	INT DetailValue;
	INT FileSize;
	FString Date;
	FString Time;
	INT Corrupt;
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
