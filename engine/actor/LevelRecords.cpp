/*
 * Registers the level summary, the manifest and the modifier record, and builds native member rows
 * for the first two. The summary looks up a localised title once it is loaded. The manifest drops
 * its entries through one range-clipping routine, which its destructor also uses.
 */
#include "engine/actor/LevelRecords.h"
#include "core/config/Localize.h"

IMPLEMENT_CLASS(ULevelSummary, "Engine", "LevelSummary", 0)
IMPLEMENT_CLASS(UManifest, "Engine", "Manifest", 0)
IMPLEMENT_CLASS(UEModifier, "Engine", "EModifier", 0)

#define NATIVE_MEMBER_CLASS ULevelSummary
#define NATIVE_MEMBER_NAME "LevelSummary"
#define NATIVE_MEMBER_FILE "engine/actor/LevelSummaryMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UManifest
#define NATIVE_MEMBER_NAME "Manifest"
#define NATIVE_MEMBER_FILE "engine/actor/ManifestMembers.inc"
#define NATIVE_EVENT_FILE "engine/actor/ManifestEvents.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(UEModifier, "EModifier")

void ULevelSummary::PostLoad()
{
	UObject::PostLoad();
	UObject* Package = GetOuter();
	if (!Package)
		return;
	// The package's name text carries its instance number directly after
	// the name ("Dock2").
	const FString PackageName = Package->GetName();
	const TCHAR* Localised = Localize("LevelInfo0", "Title", *PackageName, nullptr, 1);
	// A missing or empty text keeps the loaded title.
	if (Localised && *Localised && Localised != *Title)
		Title = Localised;
}

UManifest::~UManifest()
{
	RemoveEntries(0, ManifestEntries.Num);
}

void UManifest::RemoveEntries(INT Start, INT Count)
{
	// Entries come from saved data: a range is never trusted to lie inside
	// the array.
	if (Count <= 0)
		return;
	if (Start < 0)
	{
		// Start -2 with Count 5 becomes Start 0 with Count 3.
		Count += Start;
		Start = 0;
	}
	if (Start >= ManifestEntries.Num || Count <= 0)
		return;
	// Subtracting avoids overflow in Start + Count. With 10 entries, Start 8 and Count 5 leave 2.
	if (Count > ManifestEntries.Num - Start)
		Count = ManifestEntries.Num - Start;
	ManifestEntries.Remove(Start, Count);
}
