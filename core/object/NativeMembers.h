#pragma once
#include "core/base/Types.h"

class UField;
class UStruct;
class UProperty;

// The members of a native class that its script part sees. Each native
// class keeps one list, in declared order: named members with their
// offset, kind and size (a packed bool gives its flag word and bit), and
// the reserves that hold the script-only runs. When the class links, a
// property whose name the list holds is placed at the member's offset;
// a script-only property goes into the reserve (or flag word) that follows
// the previous named member. A property that disagrees or fits nowhere
// refuses the class.
enum ENativeMemberKind : BYTE
{
	NMK_Byte,
	NMK_Int,
	NMK_Bool,
	NMK_Float,
	NMK_Object,
	NMK_Name,
	NMK_String,
	NMK_Array,
	NMK_Struct,
	NMK_Delegate,
	NMK_Reserve,  // room for script-only properties
	NMK_FlagWord, // a word of packed bools; unnamed bits are script-only
	NMK_Native,   // a member scripts never see
};

struct FNativeMember
{
	const TCHAR* Name;
	INT Offset;
	BYTE Kind;
	INT Size;
	// Bool: the bit mask within its flag word at Offset.
	DWORD Bit;
	// Struct, or array of struct: the script struct's name ("Vector",
	// "Rotator", ...).
	const TCHAR* StructName;
	// Array: the kind of its elements.
	BYTE ElementKind;
	// Array of struct: the native element's size, which the script
	// struct's must match (the array's stride comes from the script side).
	INT ElementSize;
	// The member's C++ type as written in its list ("APawn*"), where the
	// list gives it; the devkit's script parts type object members by it.
	const TCHAR* TypeName = nullptr;
};

// A script event that the class's native code sends, declared by its script
// part: its name and at most one parameter (ParmKind NMK_Reserve and no
// ParmName when it takes none).
struct FNativeEvent
{
	const TCHAR* Name;
	BYTE ParmKind;
	const TCHAR* ParmName;
};

struct FNativeMemberList
{
	const TCHAR* ClassName;
	INT NativeSize;
	const FNativeMember* Members;
	INT Count;
	// The events the class's native code sends, in the order its script
	// part declares them.
	const FNativeEvent* Events = nullptr;
	INT EventCount = 0;
	// The named member of this name (case-insensitive), or null.
	const FNativeMember* Find(const TCHAR* Name) const;
};

// Where the last member of rows ends: a class's list must reach its size,
// so that the class has no tail padding that a subclass could fill.
constexpr INT NativeMembersEnd(const FNativeMember* Rows, INT Count)
{
	INT End = 0;
	for (INT i = 0; i < Count; i++)
		if (Rows[i].Kind != NMK_Bool && Rows[i].Offset + Rows[i].Size > End)
			End = Rows[i].Offset + Rows[i].Size;
	return End;
}

// The kind a property has as a member list sees it (NMK_Reserve when none).
BYTE NativeMemberKindOf(UProperty* Property);
// Script text of a kind ("byte", "int", ...).
const TCHAR* NativeMemberKindName(BYTE Kind);

// Lays out Struct's own properties by the list and sets its data size to
// the native size. Answers the first field of the child chain it did not
// place: null when it placed the whole chain; a field of another struct,
// where Struct's own fields end; or a property that disagrees with its
// member or, script-only, fits no reserve (with the archive's error set
// and a warning naming class and property).
UField* PlaceNativeMembers(UStruct* Struct, const FNativeMemberList& List, FArchive& Ar);

// The X-macro lists of native classes. A list file names each member
// once:
//   LISTED(Type, Name, Kind, Struct)   a member the script sees
//   LISTED_AS(Type, Name, "Script", Kind, Struct)  ...named otherwise in
//                                      script (a member whose script name
//                                      a base class's member holds too)
//   LISTED_ARRAY(Type, Name, Element)  a dynamic array of Element kind
//   LISTED_STRUCT_ARRAY(Type, Name, Struct)  a dynamic array of a struct
//   RESERVED(Name, Bytes, Align)       room for a script-only run
//   FLAGWORD(Name)                     a word of packed bools...
//   FLAGWORD_AS(Name, "Script")        ...named otherwise in script (a
//                                      subclass's word beside its base's)
//   FLAGBIT(Name, Word, Bit)           ...and each named bool in it
//   NATIVE(Type, Name)                 a member only native code sees
// A class declares its members with
//   #define NATIVE_MEMBER_FILE "folder/ClassMembers.inc"
//   #include "core/object/NativeMemberDeclare.inc"
// and builds its list (in a source file, after the class is complete) with
//   #define NATIVE_MEMBER_CLASS UClassName
//   #define NATIVE_MEMBER_FILE "folder/ClassMembers.inc"
//   #include "core/object/NativeMemberRows.inc"
// which defines UClassName::MemberList. A class whose native code sends
// script events lists them in a second file, named before the rows with
//   #define NATIVE_EVENT_FILE "folder/ClassEvents.inc"
// holding
//   NATIVE_EVENT(Name)                    an event without parameters
//   NATIVE_EVENT_PARM(Name, Kind, Parm)   an event with one parameter

// Rows by hand, for small lists outside the X-macro files.
#define NATIVE_MEMBER_ROW(TClass, TName, TKind, TStruct) \
	{#TName, (INT)offsetof(TClass, TName), TKind, (INT)sizeof(((TClass*)nullptr)->TName), 0, TStruct, 0, 0},
#define NATIVE_ARRAY_ROW(TClass, TName, TElement) \
	{#TName, (INT)offsetof(TClass, TName), NMK_Array, (INT)sizeof(((TClass*)nullptr)->TName), 0, nullptr, TElement, 0},
#define NATIVE_STRUCT_ARRAY_ROW(TClass, TName, TStruct) \
	{#TName, (INT)offsetof(TClass, TName), NMK_Array, (INT)sizeof(((TClass*)nullptr)->TName), 0, TStruct, NMK_Struct, \
		(INT)sizeof(((TClass*)nullptr)->TName[0])},
#define NATIVE_BOOL_ROW(TClass, TName, TWord, TBit) {#TName, (INT)offsetof(TClass, TWord), NMK_Bool, 4, 1u << (TBit), nullptr, 0, 0},
#define NATIVE_RESERVE_ROW(TClass, TName) {#TName, (INT)offsetof(TClass, TName), NMK_Reserve, (INT)sizeof(((TClass*)nullptr)->TName), 0, nullptr, 0, 0},
#define NATIVE_FLAGWORD_ROW(TClass, TName) {#TName, (INT)offsetof(TClass, TName), NMK_FlagWord, 4, 0, nullptr, 0, 0},

// The list of a native class that adds no members to its base's: its
// script part adds none either.
#define NATIVE_EMPTY_MEMBER_LIST(TClass, TName) \
	static_assert(sizeof(TClass) == sizeof(TClass::SuperType), TName " adds no native members"); \
	const FNativeMemberList TClass::MemberList = {TName, (INT)sizeof(TClass), nullptr, 0};
