/*
 * Turns the native member list of a class into script-visible properties, event functions and
 * structs, and writes the finished packages to disk. AddScriptPart drives the building: each
 * listed member goes through AddOfKind to NewOfKind, which calls MakeMemberStruct for struct
 * members, and that calls AddOfKind again for the struct's own fields. Appending comes before
 * linking throughout, since the link works on the finished field chain. PartPackage is shared
 * state that AddScriptPart sets before it looks up a struct. The two save functions change
 * OF_Transient on live objects around the package saver and put it back afterwards.
 */
#include "devkit/script/ScriptPartWriter.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/CString.h"
#include "core/script/Script.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ReplicationScript.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Actor.h"

#include <cstdio>

namespace
{
	// Declared ahead because the calls are mutually recursive: NewOfKind needs a struct for an
	// NMK_Struct property, and making that struct creates properties through NewOfKind.
	UStruct* MakeMemberStruct(UObject* Outer, const TCHAR* Name);

	// The package of the class whose part is being written: a struct made
	// there before (AddScriptPartStruct) is taken from it.
	UObject* PartPackage = nullptr;

	// Constructs a property of the given kind without putting it on a field chain; AddOfKind does
	// that. StructName matters for NMK_Struct, and for NMK_Array when the elements are structs;
	// ElementKind matters for arrays alone. Structs that have to be made go into StructOuter, not
	// into Outer.
	UProperty* NewOfKind(UObject* Outer, const TCHAR* Name, BYTE Kind, const TCHAR* StructName, BYTE ElementKind, UObject* StructOuter)
	{
		// The steps common to all kinds. OF_Importable is the same flag both save functions hand
		// to SavePackage. ArrayCount starts at 1, and callers raise it afterwards for fixed
		// arrays.
		auto Make = [&](UClass* PropertyClass) {
			UProperty* P = (UProperty*)UObject::ConstructObject(PropertyClass, Outer, FName(Name, FNAME_Add), OF_Importable);
			P->ArrayCount = 1;
			return P;
		};
		switch (Kind)
		{
		case NMK_Byte:
			return Make(UByteProperty::GetClassObject());
		case NMK_Int:
			return Make(UIntProperty::GetClassObject());
		case NMK_Bool:
			return Make(UBoolProperty::GetClassObject());
		case NMK_Float:
			return Make(UFloatProperty::GetClassObject());
		case NMK_Object:
		{
			UObjectProperty* P = (UObjectProperty*)Make(UObjectProperty::GetClassObject());
			// The widest class, so any object fits. AddScriptPart narrows it later for the object
			// members of actor classes.
			P->ObjectClass = UObject::GetClassObject();
			return P;
		}
		case NMK_Name:
			return Make(UNameProperty::GetClassObject());
		case NMK_String:
			return Make(UStrProperty::GetClassObject());
		case NMK_Array:
		{
			UArrayProperty* P = (UArrayProperty*)Make(UArrayProperty::GetClassObject());
			// The element property has the array property as its outer and is reached through
			// ElementProperty, not through a field chain. StructName is passed on for an array of
			// structs, while the element kind of the inner call is 0, so a row describes one level
			// of array and no more.
			P->ElementProperty = NewOfKind(P, "Element", ElementKind, StructName, 0, StructOuter);
			return P;
		}
		case NMK_Struct:
		{
			UStructProperty* P = (UStructProperty*)Make(UStructProperty::GetClassObject());
			// Finds the struct or builds it on the spot, so a struct's members may name other
			// structs without anyone having made those first.
			P->StructType = MakeMemberStruct(StructOuter, StructName);
			return P;
		}
		// A kind with no script property gives null, which AddOfKind passes to its caller without
		// touching the chain.
		default:
			return nullptr;
		}
	}

	// Makes a property and appends it to Owner's fields. The order of calls is therefore the order
	// of the fields, which the later link of Owner works from. Returns null, with Owner unchanged,
	// when the kind has no property.
	UProperty* AddOfKind(UStruct* Owner, const TCHAR* Name, BYTE Kind, const TCHAR* StructName, BYTE ElementKind, UObject* StructOuter)
	{
		UProperty* P = NewOfKind(Owner, Name, Kind, StructName, ElementKind, StructOuter);
		if (!P)
			return nullptr;
		// Tail points at the link to be filled rather than at a field, so an empty chain needs no
		// special case: the first property then lands in FirstChild itself.
		UField** Tail = &Owner->FirstChild;
		while (*Tail)
			Tail = &(*Tail)->Next;
		*Tail = P;
		return P;
	}

	// The script structs the engine's members use, laid out by the
	// ordinary rule (the 16-byte ones by name).
	UStruct* MakeMemberStruct(UObject* Outer, const TCHAR* Name)
	{
		// Reusing a struct found by name keeps one struct per name in Outer. Without this, each
		// member of type Vector would get a struct of its own.
		if (UStruct* Found = FindObject<UStruct>(Outer, Name))
			return Found;
		// The second place to look is the package of the class being written. PartPackage is null
		// until AddScriptPart first runs, hence the test.
		if (UStruct* Found = PartPackage ? FindObject<UStruct>(PartPackage, Name) : nullptr)
			return Found;
		// From here the struct can be found by name, although it has no fields yet. A name that
		// matches no table below still gives a struct, but one without fields, so a new member
		// type needs its rows and its entry in Known.
		UStruct* S = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), Outer, FName(Name, FNAME_Add), OF_Importable);
		// One field of a struct. The order of rows is the order of the fields, so inserting or
		// swapping rows changes the layout. Element and Count have defaults, which is why most
		// rows give just three values.
		struct FRow
		{
			const TCHAR* Name;
			BYTE Kind;
			// The struct type's name for NMK_Struct, null for the other kinds. It is looked up or
			// made in the same Outer as the struct being built.
			const TCHAR* Struct;
			// An array's element kind.
			BYTE Element = 0;
			// A fixed array: the count of its elements.
			INT Count = 1;
		};
		const FRow Vector[] = {{"X", NMK_Float, nullptr}, {"Y", NMK_Float, nullptr}, {"Z", NMK_Float, nullptr}};
		const FRow Rotator[] = {{"Pitch", NMK_Int, nullptr}, {"Yaw", NMK_Int, nullptr}, {"Roll", NMK_Int, nullptr}};
		// A nested case: the first row makes Vector, the second makes Rotator, and the third finds
		// the Vector that the first one made.
		const FRow CompressedPosition[] = {{"Location", NMK_Struct, "Vector"}, {"Rotation", NMK_Struct, "Rotator"}, {"Velocity", NMK_Struct, "Vector"}};
		// A frame: its origin and three axes.
		const FRow Coords[] = {{"Origin", NMK_Struct, "Vector"}, {"XAxis", NMK_Struct, "Vector"}, {"YAxis", NMK_Struct, "Vector"},
			{"ZAxis", NMK_Struct, "Vector"}};
		const FRow Box[] = {{"Min", NMK_Struct, "Vector"}, {"Max", NMK_Struct, "Vector"}, {"IsValid", NMK_Byte, nullptr}};
		// The array's own name is not what a lookup uses. Known gives the script name, here
		// PointRegion, as it gives Color for Colour and AnimRep for Anim.
		const FRow Region[] = {{"Zone", NMK_Object, nullptr}, {"iLeaf", NMK_Int, nullptr}, {"ZoneNumber", NMK_Byte, nullptr}};
		const FRow Colour[] = {{"R", NMK_Byte, nullptr}, {"G", NMK_Byte, nullptr}, {"B", NMK_Byte, nullptr}, {"A", NMK_Byte, nullptr}};
		const FRow Plane[] = {{"X", NMK_Float, nullptr}, {"Y", NMK_Float, nullptr}, {"Z", NMK_Float, nullptr}, {"W", NMK_Float, nullptr}};
		// Four planes of four floats, 16 floats in all. Asking for Matrix also makes Plane if it
		// is not there yet.
		const FRow Matrix[] = {{"XPlane", NMK_Struct, "Plane"}, {"YPlane", NMK_Struct, "Plane"}, {"ZPlane", NMK_Struct, "Plane"}, {"WPlane", NMK_Struct, "Plane"}};
		const FRow SequenceItem[] = {{"Material", NMK_Object, nullptr}, {"Time", NMK_Float, nullptr}, {"Action", NMK_Byte, nullptr}};
		const FRow BrushScale[] = {{"Scale", NMK_Struct, "Vector"}, {"Skew", NMK_Float, nullptr}, {"SkewAxis", NMK_Byte, nullptr}};
		const FRow LevelWeapon[] = {{"WeaponClassName", NMK_String, nullptr}};
		// A control's binding as the HUD's texts with buttons read it.
		const FRow ActionBinding[] = {{"ActionName", NMK_String, nullptr}, {"ActionHelp", NMK_String, nullptr}, {"ButtonKey", NMK_String, nullptr},
			{"IconText", NMK_String, nullptr}};
		// A player's skirmish results.
		const FRow ResultsRecord[] = {{"TimeOrWaves", NMK_Int, nullptr}, {"EnemiesDefeated", NMK_Int, nullptr}};
		// Nine fields of four bytes each. The fields named Word with a number still hold their
		// place, so leaving one out would shift those after it.
		const FRow DecorationEntry[] = {{"Word0", NMK_Int, nullptr}, {"CountTo", NMK_Float, nullptr}, {"CountFrom", NMK_Float, nullptr}, {"Word3", NMK_Int, nullptr},
			{"Word4", NMK_Int, nullptr}, {"Word5", NMK_Int, nullptr}, {"Word6", NMK_Int, nullptr}, {"Word7", NMK_Int, nullptr}, {"Word8", NMK_Int, nullptr}};
		const FRow PoolEntry[] = {{"Texture", NMK_Object, nullptr}, {"Flags", NMK_Int, nullptr}, {"UseStamp", NMK_Int, nullptr}};
		const FRow MissionRecord[] = {{"Name", NMK_String, nullptr}, {"Text", NMK_String, nullptr}, {"Value", NMK_Int, nullptr}};
		const FRow HudMessage[] = {{"Text", NMK_String, nullptr}, {"Colour", NMK_Struct, "Color"}, {"EndTime", NMK_Float, nullptr}, {"MessageData", NMK_Int, nullptr}};
		const FRow CueEntry[] = {{"Sound", NMK_Object, nullptr}, {"EntryValue", NMK_Int, nullptr}};
		// The squad controller's records.
		const FRow EnemyUnitSeen[] = {{"Unit", NMK_Object, nullptr}, {"Time", NMK_Float, nullptr}};
		const FRow FormationNavPoint[] = {{"NavPoint", NMK_Object, nullptr}, {"Distance", NMK_Float, nullptr}, {"bLineOfSight", NMK_Bool, nullptr}};
		const FRow SceneOrientation[] = {{"Mode", NMK_Int, nullptr}, {"LookAtActor", NMK_Object, nullptr}, {"EaseInTime", NMK_Float, nullptr},
			{"bLongWayPitch", NMK_Int, nullptr}, {"bLongWayYaw", NMK_Int, nullptr}, {"bLongWayRoll", NMK_Int, nullptr}, {"OwnerSubAction", NMK_Object, nullptr},
			{"EaseStartPct", NMK_Float, nullptr}, {"EaseEndPct", NMK_Float, nullptr}, {"EaseSpanPct", NMK_Float, nullptr},
			{"StartRotation", NMK_Struct, "Rotator"}};
		const FRow EaseInterpolator[] = {{"bFinished", NMK_Int, nullptr}, {"Alpha", NMK_Float, nullptr}, {"TimeLeft", NMK_Float, nullptr},
			{"TimeTotal", NMK_Float, nullptr}, {"AlphaRate", NMK_Float, nullptr}, {"AlphaRateChange", NMK_Float, nullptr}};
		// The deepest nesting of the tables: the first row makes Matrix, which in turn makes
		// Plane, before the layer's second field is added. The second row then reuses that Matrix.
		const FRow TerrainLayer[] = {{"TextureMatrix", NMK_Struct, "Matrix"}, {"LayerBlock", NMK_Struct, "Matrix"}, {"Material", NMK_Object, nullptr},
			{"AlphaTexture", NMK_Object, nullptr}, {"LayerWord", NMK_Int, nullptr}, {"RepeatU", NMK_Float, nullptr}, {"RepeatV", NMK_Float, nullptr},
			{"PanU", NMK_Float, nullptr}, {"PanV", NMK_Float, nullptr}, {"MapAxis", NMK_Byte, nullptr}, {"TextureYaw", NMK_Float, nullptr},
			{"MappingRotation", NMK_Struct, "Rotator"}, {"LayerWordA", NMK_Int, nullptr}, {"LayerWordB", NMK_Int, nullptr}, {"LayerWordC", NMK_Int, nullptr},
			{"TacticalTextureIndex", NMK_Byte, nullptr}};
		const FRow Anim[] = {{"Sequence", NMK_Name, nullptr}, {"bAnimLoop", NMK_Byte, nullptr}, {"AnimRate", NMK_Byte, nullptr}, {"AnimFrame", NMK_Byte, nullptr}, {"TweenRate", NMK_Byte, nullptr}};
		// The particle system's value types.
		const FRow Range[] = {{"Min", NMK_Float, nullptr}, {"Max", NMK_Float, nullptr}};
		// Each axis is a Range of its own, so the whole holds six floats: a minimum and a maximum
		// for X, Y and Z.
		const FRow RangeVector[] = {{"X", NMK_Struct, "Range"}, {"Y", NMK_Struct, "Range"}, {"Z", NMK_Struct, "Range"}};
		const FRow ColorKey[] = {{"RelativeTime", NMK_Float, nullptr}, {"Color", NMK_Struct, "Color"}};
		const FRow SizeKey[] = {{"RelativeTime", NMK_Float, nullptr}, {"RelativeSize", NMK_Float, nullptr}};
		const FRow VectorKey[] = {{"RelativeTime", NMK_Float, nullptr}, {"UnusedA", NMK_Float, nullptr}, {"UnusedB", NMK_Float, nullptr},
			{"UnusedC", NMK_Float, nullptr}, {"Value", NMK_Struct, "Vector"}};
		const FRow ParticleSound[] = {{"Sound", NMK_Object, nullptr}, {"Radius0", NMK_Float, nullptr}, {"Radius1", NMK_Float, nullptr},
			{"Radius2", NMK_Float, nullptr}, {"Radius3", NMK_Float, nullptr}, {"RadiusRange", NMK_Struct, "Range"}, {"PitchRange", NMK_Struct, "Range"},
			{"Unused", NMK_Int, nullptr}, {"VolumeRange", NMK_Struct, "Range"}, {"ChanceRange", NMK_Struct, "Range"}};
		// The unused and numbered words are listed with the rest because each row takes up room.
		// Dropping one would move the fields that follow it.
		const FRow Particle[] = {{"Location", NMK_Struct, "Vector"}, {"OldLocation", NMK_Struct, "Vector"}, {"Velocity", NMK_Struct, "Vector"},
			{"StartSize", NMK_Struct, "Vector"}, {"SpinRate", NMK_Struct, "Vector"}, {"StartSpin", NMK_Struct, "Vector"}, {"Size", NMK_Struct, "Vector"},
			{"StartLocation", NMK_Struct, "Vector"}, {"ColorMultiplier", NMK_Struct, "Vector"}, {"Color", NMK_Struct, "Color"}, {"Time", NMK_Float, nullptr},
			{"MaxLifetime", NMK_Float, nullptr}, {"Flags", NMK_Int, nullptr}, {"Cell", NMK_Int, nullptr}, {"KindWordA", NMK_Int, nullptr},
			{"KindWordB", NMK_Int, nullptr}, {"KindWordC", NMK_Int, nullptr}, {"RevolutionCenter", NMK_Struct, "Vector"},
			{"RevolutionRate", NMK_Struct, "Vector"}, {"RevolutionScale", NMK_Struct, "Vector"}, {"VelocityScale", NMK_Struct, "Vector"},
			{"SkeletalOffset", NMK_Struct, "Vector"}, {"HitCount", NMK_Int, nullptr}, {"SkeletalVertex", NMK_Int, nullptr}, {"PushScale", NMK_Float, nullptr},
			{"Unused", NMK_Int, nullptr}};
		const FRow SparkData[] = {{"FirstValue", NMK_Float, nullptr}, {"SegmentGap", NMK_Float, nullptr}, {"UnusedA", NMK_Int, nullptr},
			{"UnusedB", NMK_Int, nullptr}, {"SpawnLocation", NMK_Struct, "Vector"}, {"SpawnVelocity", NMK_Struct, "Vector"}};
		const FRow TrailPoint[] = {{"Location", NMK_Struct, "Vector"}, {"Color", NMK_Int, nullptr}, {"Width", NMK_Float, nullptr}, {"Unused", NMK_Float, nullptr}};
		const FRow TrailInfo[] = {{"Head", NMK_Int, nullptr}, {"Count", NMK_Int, nullptr}, {"UnusedA", NMK_Int, nullptr}, {"UnusedB", NMK_Int, nullptr},
			{"Anchor", NMK_Struct, "Vector"}};
		const FRow BeamEndPoint[] = {{"ActorTag", NMK_Name, nullptr}, {"X", NMK_Struct, "Range"}, {"Y", NMK_Struct, "Range"}, {"Z", NMK_Struct, "Range"},
			{"Weight", NMK_Float, nullptr}};
		const FRow BeamScaleKey[] = {{"Scale", NMK_Struct, "Vector"}, {"RelativePosition", NMK_Float, nullptr}, {"UnusedA", NMK_Int, nullptr},
			{"UnusedB", NMK_Int, nullptr}, {"UnusedC", NMK_Int, nullptr}};
		const FRow BeamPoint[] = {{"Location", NMK_Struct, "Vector"}, {"Fraction", NMK_Float, nullptr}, {"UnusedA", NMK_Int, nullptr},
			{"UnusedB", NMK_Int, nullptr}, {"UnusedC", NMK_Int, nullptr}};
		const FRow ProjectorInfo[] = {{"Material", NMK_Object, nullptr}, {"WordA", NMK_Int, nullptr}, {"WordB", NMK_Int, nullptr}, {"WordC", NMK_Int, nullptr},
			{"ProjectionMatrix", NMK_Struct, "Matrix"}, {"bPerspective", NMK_Int, nullptr}, {"DrawOptionB", NMK_Int, nullptr}, {"WordD", NMK_Int, nullptr},
			{"WordE", NMK_Int, nullptr}};
		// The sight cache's record: its three bits share one word.
		const FRow SeeAndSuppressRecord[] = {{"TimeStamp", NMK_Float, nullptr}, {"bHasSeePoint", NMK_Bool, nullptr}, {"bCanSuppress", NMK_Bool, nullptr},
			{"bCanSee", NMK_Bool, nullptr}, {"SeePoint", NMK_Struct, "Vector"}, {"SuppressPoint", NMK_Struct, "Vector"}};
		// The canvas icon record, and a voice's speech sound record.
		const FRow HUDIcon[] = {{"Texture", NMK_Object, nullptr}, {"U", NMK_Int, nullptr}, {"V", NMK_Int, nullptr}, {"UL", NMK_Int, nullptr},
			{"VL", NMK_Int, nullptr}, {"Color", NMK_Struct, "Color"}, {"ScaleX", NMK_Float, nullptr}, {"ScaleY", NMK_Float, nullptr},
			{"PivotX", NMK_Float, nullptr}, {"PivotY", NMK_Float, nullptr}};
		const FRow SpeechSoundInfo[] = {{"Group", NMK_Object, nullptr}, {"Sound", NMK_Object, nullptr}, {"Flags", NMK_Int, nullptr},
			{"Value0", NMK_Float, nullptr}, {"Value1", NMK_Float, nullptr}, {"Value2", NMK_Float, nullptr}, {"UseCount", NMK_Int, nullptr}};
		// The game HUD's splat record and timed message slot.
		const FRow HUDSplat[] = {{"SplatFlags", NMK_Int, nullptr}, {"Frame", NMK_Int, nullptr}, {"X", NMK_Int, nullptr}, {"Y", NMK_Int, nullptr},
			{"SpawnTime", NMK_Float, nullptr}, {"Lifetime", NMK_Float, nullptr}, {"Scale", NMK_Float, nullptr}};
		const FRow HUDMessageSlot[] = {{"Key", NMK_Int, nullptr}, {"Data0", NMK_Int, nullptr}, {"Data1", NMK_Int, nullptr}, {"Data2", NMK_Int, nullptr},
			{"EndTime", NMK_Float, nullptr}, {"Duration", NMK_Float, nullptr}, {"SlotFlags", NMK_Int, nullptr}, {"Data3", NMK_Int, nullptr},
			{"Text", NMK_String, nullptr}, {"TextColor", NMK_Struct, "Color"}, {"Data4", NMK_Float, nullptr}, {"Data5", NMK_Int, nullptr},
			{"Data6", NMK_Int, nullptr}};
		// A tank's wheel record.
		const FRow TankWheel[] = {{"Radius", NMK_Float, nullptr}, {"LastPosition", NMK_Struct, "Vector"}, {"Spin", NMK_Struct, "Rotator"},
			{"Offset", NMK_Struct, "Vector"}};
		// The wargame HUD's glyphs and the words of its texts with buttons.
		const FRow HUDGlyph[] = {{"U", NMK_Int, nullptr}, {"V", NMK_Int, nullptr}, {"Width", NMK_Int, nullptr}, {"Height", NMK_Int, nullptr}};
		const FRow GlyphWord[] = {
			{"Word", NMK_String, nullptr}, {"Replacement", NMK_String, nullptr}, {"WordFlags", NMK_Int, nullptr}, {"Glyph", NMK_Int, nullptr}};
		// A triggered script's cache slot and scripted move.
		const FRow ActorCacheEntry[] = {{"CacheKey", NMK_Name, nullptr}, {"CachedActor", NMK_Object, nullptr},
			{"CachedActors", NMK_Array, nullptr, NMK_Object}, {"LastUsed", NMK_Float, nullptr}};
		const FRow ScriptedMove[] = {{"Pawn", NMK_Object, nullptr}, {"Goal", NMK_Object, nullptr}, {"Focus", NMK_Object, nullptr},
			{"MoveTarget", NMK_Object, nullptr}};
		// A navigation point a triggered script blocked.
		const FRow BlockedNavPoint[] = {{"Point", NMK_Object, nullptr}, {"BlockFlags", NMK_Int, nullptr}};
		// A command shared between the two players of a network game.
		const FRow SharedCommand[] = {{"Kind", NMK_Byte, nullptr}, {"State", NMK_Byte, nullptr}, {"Location", NMK_Struct, "Vector"},
			{"Target", NMK_Object, nullptr}};
		// A saved game of the save-game manager's list.
		const FRow SaveGameEntry[] = {{"Object", NMK_Object, nullptr}, {"Name", NMK_String, nullptr}, {"Details", NMK_String, nullptr},
			{"DetailByte0", NMK_Byte, nullptr}, {"DetailByte1", NMK_Byte, nullptr}, {"DetailByte2", NMK_Byte, nullptr}, {"DetailByte3", NMK_Byte, nullptr},
			{"DetailValue", NMK_Int, nullptr}, {"FileSize", NMK_Int, nullptr}, {"Date", NMK_String, nullptr}, {"Time", NMK_String, nullptr},
			{"Corrupt", NMK_Int, nullptr}};
		// A HUD effect's particle and emitter.
		const FRow HudEffectParticle[] = {{"SpawnTime", NMK_Float, nullptr}, {"SlideTime", NMK_Float, nullptr}, {"GrowTime", NMK_Float, nullptr}, {"SlideDistance", NMK_Float, nullptr}, {"DripDistance", NMK_Float, nullptr}, {"FadeInTime", NMK_Float, nullptr}, {"FadeOutStart", NMK_Float, nullptr}, {"UserValueA", NMK_Float, nullptr}, {"UserValueB", NMK_Float, nullptr}, {"Size", NMK_Float, nullptr}, {"Opacity", NMK_Float, nullptr}, {"Brightness", NMK_Float, nullptr}, {"Rotation", NMK_Float, nullptr}, {"Stretch", NMK_Float, nullptr}, {"UnusedA", NMK_Float, nullptr}, {"UnusedB", NMK_Float, nullptr}, {"Position", NMK_Struct, "Plane"}, {"U1", NMK_Float, nullptr}, {"V1", NMK_Float, nullptr}, {"U2", NMK_Float, nullptr}, {"V2", NMK_Float, nullptr}};
		// The value pairs follow no single order: UserValueB stands before UserValueA here, while
		// HudEffectParticle has A first. Keep the order of the rows rather than tidying it.
		const FRow HudEffectEmitter[] = {{"EmitterFlags", NMK_Int, nullptr}, {"OpacityMax", NMK_Float, nullptr}, {"OpacityMin", NMK_Float, nullptr}, {"BrightnessMax", NMK_Float, nullptr}, {"BrightnessMin", NMK_Float, nullptr}, {"UserValueB", NMK_Float, nullptr}, {"UserValueA", NMK_Float, nullptr}, {"FadeInTime", NMK_Float, nullptr}, {"FadeInRange", NMK_Float, nullptr}, {"FadeOutStart", NMK_Float, nullptr}, {"FadeOutRange", NMK_Float, nullptr}, {"SlideTime", NMK_Float, nullptr}, {"SlideTimeRange", NMK_Float, nullptr}, {"SizeMax", NMK_Float, nullptr}, {"SizeMin", NMK_Float, nullptr}, {"DripSpeed", NMK_Float, nullptr}, {"SlideDistance", NMK_Float, nullptr}, {"DelayPerDistance", NMK_Float, nullptr}, {"SpawnTimeRange", NMK_Float, nullptr}, {"GrowTime", NMK_Float, nullptr}, {"GrowTimeRange", NMK_Float, nullptr}, {"Unused", NMK_Float, nullptr}, {"Stretch", NMK_Float, nullptr}, {"StretchRandom", NMK_Float, nullptr}, {"DripSpeedRandom", NMK_Float, nullptr}, {"DripSpeedPerSize", NMK_Float, nullptr}, {"AttenConstant", NMK_Float, nullptr}, {"AttenLinear", NMK_Float, nullptr}, {"AttenQuadratic", NMK_Float, nullptr}, {"SizeClampMax", NMK_Float, nullptr}, {"SizeClampMin", NMK_Float, nullptr}};
		// The mind's timed flag and target record.
		const FRow TimedFlag[] = {{"bOn", NMK_Byte, nullptr}, {"bJustSet", NMK_Byte, nullptr}, {"bJustCleared", NMK_Byte, nullptr},
			{"SetTime", NMK_Float, nullptr}, {"ClearTime", NMK_Float, nullptr}};
		// PriorityTerms is the one row that gives all five values: element kind 0, as it is no
		// dynamic array, and a count of 10, so it becomes a single property of ten floats.
		const FRow TargetInfo[] = {{"Target", NMK_Object, nullptr}, {"bUncontacted", NMK_Int, nullptr}, {"Priority", NMK_Float, nullptr},
			{"ThreatLevel", NMK_Float, nullptr}, {"ActivityLevel", NMK_Float, nullptr}, {"HoldUntilTime", NMK_Float, nullptr},
			{"ExposureCheckTime", NMK_Float, nullptr}, {"PriorityTime", NMK_Float, nullptr}, {"LastContactTime", NMK_Float, nullptr},
			{"FirstContactTime", NMK_Float, nullptr}, {"Distance", NMK_Float, nullptr}, {"TargetExposureToMe", NMK_Float, nullptr},
			{"ExposureToTarget", NMK_Float, nullptr}, {"ViewFactor", NMK_Float, nullptr}, {"PriorityTerms", NMK_Float, nullptr, 0, 10},
			{"PriorityWeightSum", NMK_Float, nullptr}, {"LastKnownLocation", NMK_Struct, "Vector"}, {"HoldCoverPoint", NMK_Object, nullptr}};
		// The navigation controller's cover and vantage candidates.
		const FRow CoverCandidate[] = {{"Point", NMK_Object, nullptr}, {"RouteDistance", NMK_Float, nullptr}, {"Posture", NMK_Int, nullptr}};
		const FRow VantageCandidate[] = {{"Point", NMK_Object, nullptr}, {"RouteDistance", NMK_Float, nullptr}};
		// The grenade controller's candidate.
		const FRow GrenadeCandidate[] = {{"Target", NMK_Object, nullptr}, {"Value", NMK_Float, nullptr}, {"AimPoint", NMK_Struct, "Vector"},
			{"LobVelocity", NMK_Struct, "Vector"}, {"ThrowCount", NMK_Int, nullptr}, {"Effect", NMK_Float, nullptr}, {"Score", NMK_Float, nullptr},
			{"LastRatedTime", NMK_Float, nullptr}, {"FlightTime", NMK_Float, nullptr}, {"LastThrowTime", NMK_Float, nullptr},
			{"ApexPoint", NMK_Struct, "Vector"}, {"LandPoint", NMK_Struct, "Vector"}};
		// A tank gun's queued target.
		const FRow TankTarget[] = {{"Target", NMK_Object, nullptr}, {"HiddenLocation", NMK_Struct, "Vector"}, {"AimLocation", NMK_Struct, "Vector"},
			{"Priority", NMK_Float, nullptr}, {"Level1", NMK_Float, nullptr}, {"Level2", NMK_Float, nullptr}, {"NotBeforeTime", NMK_Float, nullptr},
			{"ExposureCheckTime", NMK_Float, nullptr}, {"RecentTime", NMK_Float, nullptr}, {"SeenTime", NMK_Float, nullptr},
			{"Distance", NMK_Float, nullptr}, {"ExposureToMe", NMK_Float, nullptr}, {"ExposureToTarget", NMK_Float, nullptr},
			{"InArcFactor", NMK_Float, nullptr}, {"ProximityTerm", NMK_Float, nullptr}, {"LevelTerm", NMK_Float, nullptr},
			{"WeaponThreatTerm", NMK_Float, nullptr}, {"EngagedUnitTerm", NMK_Float, nullptr}, {"CurrentTargetTerm", NMK_Float, nullptr},
			{"PlayerTargetTerm", NMK_Float, nullptr}, {"ExposureToMeTerm", NMK_Float, nullptr}, {"ExposureToTargetTerm", NMK_Float, nullptr},
			{"WeightSum", NMK_Float, nullptr}, {"ThreatStartTime", NMK_Float, nullptr}, {"ThreatEndTime", NMK_Float, nullptr},
			{"bMainGunTarget", NMK_Byte, nullptr}, {"bAntiTankThreat", NMK_Byte, nullptr}, {"bExcluded", NMK_Byte, nullptr},
			{"bHiddenLocationSet", NMK_Byte, nullptr}};
		// Ties the script name of a struct to its rows. Count is written by hand and must equal
		// the number of rows: a smaller one would leave out the last fields, a larger one would
		// read past the array. Adding a row means raising the count here too.
		struct
		{
			const TCHAR* Name;
			const FRow* Rows;
			INT Count;
		} const Known[] = {{"Vector", Vector, 3}, {"Rotator", Rotator, 3}, {"CompressedPosition", CompressedPosition, 3}, {"Box", Box, 3}, {"Coords", Coords, 4}, {"PointRegion", Region, 3}, {"AnimRep", Anim, 5}, {"Color", Colour, 4}, {"Plane", Plane, 4},
			{"Matrix", Matrix, 4}, {"MaterialSequenceItem", SequenceItem, 3}, {"BrushScale", BrushScale, 3}, {"LevelWeapon", LevelWeapon, 1}, {"ActionBinding", ActionBinding, 4}, {"ResultsRecord", ResultsRecord, 2},
			{"TexturePoolEntry", PoolEntry, 3}, {"DecorationEntry", DecorationEntry, 9}, {"HudMessage", HudMessage, 4}, {"MissionRecord", MissionRecord, 3}, {"CueEntry", CueEntry, 2},
			{"EnemyUnitSeen", EnemyUnitSeen, 2}, {"FormationNavPoint", FormationNavPoint, 3},
			{"SceneOrientation", SceneOrientation, 11}, {"EaseInterpolator", EaseInterpolator, 6},
			{"Range", Range, 2}, {"RangeVector", RangeVector, 3}, {"ParticleColorKey", ColorKey, 2}, {"ParticleSizeKey", SizeKey, 2},
			{"ParticleVectorKey", VectorKey, 5}, {"ParticleSound", ParticleSound, 10}, {"Particle", Particle, 26}, {"ParticleSparkData", SparkData, 6},
			{"ParticleTrailPoint", TrailPoint, 4}, {"ParticleTrailInfo", TrailInfo, 5}, {"BeamEndPoint", BeamEndPoint, 5},
			{"BeamScaleKey", BeamScaleKey, 5}, {"BeamPoint", BeamPoint, 5},
			{"ParticleProjectorInfo", ProjectorInfo, 9}, {"TerrainLayer", TerrainLayer, 16}, {"HUDIcon", HUDIcon, 10},
			{"SpeechSoundInfo", SpeechSoundInfo, 7}, {"SeeAndSuppressRecord", SeeAndSuppressRecord, 6}, {"HUDSplat", HUDSplat, 7},
			{"HUDMessageSlot", HUDMessageSlot, 13}, {"HudEffectParticle", HudEffectParticle, 21}, {"HudEffectEmitter", HudEffectEmitter, 31},
			{"TankWheel", TankWheel, 4}, {"HUDGlyph", HUDGlyph, 4}, {"GlyphWord", GlyphWord, 4}, {"SaveGameEntry", SaveGameEntry, 12},
			{"TimedFlag", TimedFlag, 5}, {"TargetInfo", TargetInfo, 18}, {"CoverCandidate", CoverCandidate, 3}, {"VantageCandidate", VantageCandidate, 2}, {"GrenadeCandidate", GrenadeCandidate, 12}, {"TankTarget", TankTarget, 29}, {"ActorCacheEntry", ActorCacheEntry, 4}, {"ScriptedMove", ScriptedMove, 4}, {"SharedCommand", SharedCommand, 4}, {"BlockedNavPoint", BlockedNavPoint, 2}};
		// Names compare without regard to case. The rows of the matching entry are added in order,
		// and ArrayCount is set before the link below, so that the link sees the full size of a
		// fixed array.
		for (const auto& K : Known)
			if (StrCompareNoCase(K.Name, Name) == 0)
				for (INT i = 0; i < K.Count; i++)
					if (UProperty* P = AddOfKind(S, K.Rows[i].Name, K.Rows[i].Kind, K.Rows[i].Struct, K.Rows[i].Element, Outer))
						P->ArrayCount = K.Rows[i].Count;
		// A terrain's decoration layer: thirty words the terrain keeps.
		if (StrCompareNoCase(Name, "TerrainDecorationLayer") == 0)
			for (INT i = 0; i < 30; i++)
			{
				// Room for the longest name, Word29, which takes six characters and the
				// terminating zero.
				TCHAR WordName[16];
				snprintf(WordName, sizeof(WordName), "Word%d", i);
				AddOfKind(S, WordName, NMK_Int, nullptr, 0, Outer);
			}
		// Linking comes after the last field is added, since it works from the finished chain.
		// AddScriptPart later reads the size of such a struct to count the elements of a fixed
		// array.
		FPlainTestArchive Plain;
		S->Link(Plain, 1);
		return S;
	}
}

namespace
{
	// The class an object member's C++ type names ("APawn*" the class
	// Pawn, of the script package or Core); the base object class when it
	// names none.
	UClass* ObjectClassOfType(const TCHAR* TypeName, UObject* ScriptPackage)
	{
		// A member without a type name accepts any object.
		if (!TypeName)
			return UObject::GetClassObject();
		// The copy stops at NAME_SIZE - 1 characters to leave room for the terminating zero. When
		// a longer name is cut, the character that follows is normally still part of the name and
		// not an asterisk, so the test below falls back to the base class.
		TCHAR Name[NAME_SIZE];
		INT Len = 0;
		const TCHAR* T = TypeName;
		// Drops one leading letter of the C++ name, since script class names go without it: APawn
		// is looked up as Pawn.
		if (*T == 'A' || *T == 'U')
			T++;
		while (*T && *T != '*' && *T != ' ' && Len < NAME_SIZE - 1)
			Name[Len++] = *T++;
		Name[Len] = 0;
		while (*T == ' ')
			T++;
		// Accepts a name followed by one asterisk and nothing else, with spaces allowed between
		// them. "APawn*" and "APawn *" pass; "APawn**", a plain "APawn" or a type with text after
		// the asterisk gives the base class.
		if (!Len || *T != '*' || T[1])
			return UObject::GetClassObject();
		// The script package is searched before Core, so its class wins when both hold one of that
		// name.
		if (UClass* Found = FindObject<UClass>(ScriptPackage, Name))
			return Found;
		if (UClass* Found = FindObject<UClass>(UObject::GetClassObject()->GetOuter(), Name))
			return Found;
		// A well-formed pointer type whose class is in neither package is not an error; the
		// property just accepts any object.
		return UObject::GetClassObject();
	}

	// Tells whether Class itself declares a property of this name, ignoring case. The walk ends at
	// the first field whose outer is another object, so a property inherited from a super class
	// does not count.
	bool HasOwnProperty(UClass* Class, const TCHAR* Name)
	{
		for (UField* F = Class->FirstChild; F && F->Outer == Class; F = F->Next)
			if ((F->Class->ClassFlags & CF_IsProperty) && StrCompareNoCase(F->GetName(), Name) == 0)
				return true;
		return false;
	}
}

// Call this before AddScriptPart for the classes that use the struct. A property keeps the struct
// found when it is made, so one made later would not replace it.
UStruct* AddScriptPartStruct(UObject* Outer, const TCHAR* Name)
{
	return MakeMemberStruct(Outer, Name);
}

// Works in a fixed order: properties, then events, then replication, then the link of the class. A
// class without a list is refused before anything is changed, but a false result from the last
// steps leaves the added properties and functions in place.
bool AddScriptPart(UClass* Class, UObject* StructOuter)
{
	const FNativeMemberList* List = Class->NativeMembers;
	if (!List)
		return false;
	// Has to be set before the loop, because MakeMemberStruct consults it for each struct member.
	PartPackage = Class->GetOuter();
	for (INT i = 0; i < List->Count; i++)
	{
		const FNativeMember& M = List->Members[i];
		// These entries give no script property. They are passed over before the name test, so
		// their names are never read here.
		if (M.Kind == NMK_Reserve || M.Kind == NMK_FlagWord || M.Kind == NMK_Native)
			continue;
		// A member the class's static constructor declared is already there.
		if (HasOwnProperty(Class, M.Name))
			continue;
		// P is null for a kind that NewOfKind does not know, which is why the steps below test it
		// each time.
		UProperty* P = AddOfKind(Class, M.Name, M.Kind, M.StructName, M.ElementKind, StructOuter);
		// An actor's object members name their classes (the class a peer's
		// value must have); other classes' stay plain objects.
		if (P && M.Kind == NMK_Object && Class->IsChildOf(UActorLite::GetClassObject()))
			((UObjectProperty*)P)->ObjectClass = ObjectClassOfType(M.TypeName, StructOuter);
		// A fixed array: a member of several elements of its kind.
		INT ElementSize = 0;
		// The size of one element, by which the member's whole size is divided below. Kinds not
		// listed, bools and dynamic arrays among them, keep 0 and so stay single properties.
		switch (M.Kind)
		{
		case NMK_Byte:
			ElementSize = 1;
			break;
		case NMK_Int:
		case NMK_Float:
			ElementSize = 4;
			break;
		case NMK_Name:
			// Names, objects and strings take the host's own sizes, which may differ between
			// builds. With 8-byte pointers, an object member of 32 bytes is an array of four.
			ElementSize = (INT)sizeof(FName);
			break;
		case NMK_Object:
			ElementSize = (INT)sizeof(UObject*);
			break;
		case NMK_String:
			ElementSize = (INT)sizeof(FString);
			break;
		case NMK_Struct:
			// An element holds the whole struct at its alignment.
			if (P && ((UStructProperty*)P)->StructType)
			{
				// Rounds the struct's size up to a multiple of its alignment, as elements of a C++
				// array are spaced. Size 12 at alignment 16 gives (12 + 15) / 16 * 16 = 16, so a
				// member of 48 bytes has three elements; at alignment 4 the size stays 12 and the
				// same member has four.
				const INT Align = P->GetHostAlignment();
				const INT Size = ((UStructProperty*)P)->StructType->GetDataSize();
				ElementSize = (Size + Align - 1) / Align * Align;
			}
			break;
		default:
			break;
		}
		// Only a member larger than one element becomes an array: an int member of 20 bytes gets
		// ArrayCount 5, one of 4 bytes keeps the 1 set by NewOfKind. This must be done before the
		// class is linked.
		if (P && ElementSize && M.Size > ElementSize)
			P->ArrayCount = M.Size / ElementSize;
	}
	// The events, each an empty body that script subclasses override.
	for (INT i = 0; i < List->EventCount; i++)
	{
		const FNativeEvent& E = List->Events[i];
		// The function belongs to Class and is marked as an event. The list gives it at most one
		// parameter.
		UFunction* F = MakeFunction(Class, E.Name, FF_Event);
		// No struct name or element kind is passed, so an event's parameter has to be of a kind
		// that needs neither. PF_Parm is set before LinkFunction, which must find the parameter
		// already marked.
		if (E.ParmName)
			if (UProperty* Parm = AddOfKind(F, E.ParmName, E.ParmKind, nullptr, 0, StructOuter))
				Parm->PropFlags |= PF_Parm;
		LinkFunction(F);
		// The whole body is a return without a value followed by the end byte, so calling an event
		// that no subclass overrides does nothing.
		FScriptAssembler Code;
		Code.ReturnNothing();
		Code.Byte(0x53); // the end of the script
		Code.InstallInto(F);
	}
	// The result is kept rather than returned at once, so the class is linked even when writing
	// the replicated members fails. Both outcomes decide the return value.
	const bool Replicated = WriteReplicatedMembers(Class);
	FPlainTestArchive Plain;
	Class->Link(Plain, 1);
	return Replicated && !Plain.IsError;
}

namespace
{
	// The probe events among Struct's own functions.
	QWORD DeclaredProbes(UStruct* Struct)
	{
		// One bit per probe event, numbered from the name's index less 300: index 300 is bit 0,
		// 305 is bit 5 (value 32) and 363 is bit 63, which just fills a QWORD. The 1 is widened
		// before the shift, because an int could not be shifted that far.
		QWORD Mask = 0;
		// Fields whose outer is another object are skipped, so functions of a super class never
		// count as declared here.
		for (UField* F = Struct->FirstChild; F; F = F->Next)
			if (F->Outer == Struct && F->IsA(UFunction::GetClassObject()) && IsProbeEventName(F->GetFName()))
				Mask |= (QWORD)1 << (F->GetFName().GetIndex() - 300);
		return Mask;
	}

	// Sets the masks of Class and its states and returns the class's mask. Super classes in the
	// same package are done first by recursion, so the result does not depend on the order in
	// which the classes are visited. Running it again on a class gives the same mask.
	QWORD MarkClassProbes(UClass* Class)
	{
		UClass* Super = Class->GetSuperClass();
		// A super class from another package is not recomputed; the mask it already has is taken
		// as it stands, so that package's masks must be set beforehand. A class without a super
		// class inherits nothing.
		const QWORD Inherited = Super && Super->GetOuter() == Class->GetOuter() ? MarkClassProbes(Super) : (Super ? Super->ProbeEventMask : 0);
		Class->ProbeEventMask = Inherited | DeclaredProbes(Class);
		// The exact class is compared, so just plain state objects are taken. A state's mask holds
		// what the state itself declares, without the events of its class.
		for (UField* F = Class->FirstChild; F; F = F->Next)
			if (F->Outer == Class && F->Class == UState::GetClassObject())
				((UState*)F)->ProbeEventMask = DeclaredProbes((UState*)F);
		return Class->ProbeEventMask;
	}
}

// Covers classes whose outer is Package itself. A super class may be reached several times, once
// from the table and once from each subclass, which costs time but changes nothing.
void MarkProbeEvents(UObject* Package)
{
	for (INT i = 0; i < ObjectTable.Num; i++)
		if (UClass* Class = Cast<UClass>(ObjectTable[i]))
			if (Class->GetOuter() == Package)
				MarkClassProbes(Class);
}

bool SaveScriptPackage(UObject* Package, const TCHAR* Filename)
{
	// Remembers exactly the classes whose flag is taken away, so that a class that was not
	// transient does not become so afterwards.
	TArray<UObject*> Cleared;
	for (INT i = 0; i < ObjectTable.Num; i++)
	{
		UObject* Object = ObjectTable[i];
		// Only classes directly in Package are changed; transient objects of other types keep
		// their flag and stay out of the file.
		if (Object && (Object->Flags & OF_Transient) && Object->IsA(UClass::GetClassObject()) && Object->GetOuter() == Package)
		{
			Object->Flags &= ~OF_Transient;
			Cleared.AddItem(Object);
		}
	}
	// The result is held until the flags are back, so a failed save restores them as well.
	const UBOOL Saved = UObject::SavePackage(Package, nullptr, OF_Importable, Filename);
	for (INT i = 0; i < Cleared.Num; i++)
		Cleared[i]->Flags |= OF_Transient;
	return Saved != 0;
}

// Works the opposite way to SaveScriptPackage: instead of freeing the classes to be saved, it
// marks the rest of Core as transient, so that the saver leaves it out, and frees the base object
// class alone.
bool SaveCoreObjectPackage(const TCHAR* Filename)
{
	UClass* Object = UObject::GetClassObject();
	UObject* Core = Object->GetOuter();
	TArray<UObject*> Left;
	for (INT i = 0; i < ObjectTable.Num; i++)
	{
		UObject* O = ObjectTable[i];
		// Picks what lies in Core but is neither the base object class nor inside it. Objects that
		// are transient already are passed over; otherwise the restoring loop would strip a flag
		// they had before.
		if (O && O != Object && O->IsIn(Core) && !O->IsIn(Object) && !(O->Flags & OF_Transient))
		{
			O->Flags |= OF_Transient;
			Left.AddItem(O);
		}
	}
	// Keeps the flag's former state. If it was not set, this is 0 and putting it back below
	// changes nothing.
	const DWORD Transient = Object->Flags & OF_Transient;
	Object->Flags &= ~OF_Transient;
	const UBOOL Saved = UObject::SavePackage(Core, nullptr, OF_Importable, Filename);
	Object->Flags |= Transient;
	// Done whether or not the save succeeded, so Core's other objects can be saved again as
	// before.
	for (INT i = 0; i < Left.Num; i++)
		Left[i]->Flags &= ~OF_Transient;
	return Saved != 0;
}
