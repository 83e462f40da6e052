#pragma once
// The change tests that every class's replication list shares, the
// replication fields the lists find by name, and what a list asks of the
// actor channel that calls it.
#include "core/object/CoreClasses.h"
#include "core/math/Rotator.h"
#include "core/math/Vector.h"
#include "platform/ImageSection.h"

class UPackageMap;
class UProperty;
struct FAnimRep;

// The actor channel as the lists see it: an object reference the peer
// cannot resolve yet keeps the actor dirty, and a pawn's list keeps the
// time of its last full update on the channel.
class FActorRepChannel
{
public:
	virtual ~FActorRepChannel() = default;
	virtual void SetMustStayDirty() {}
	virtual FLOAT GetLastFullUpdateTime() { return -1.f; }
	virtual void SetLastFullUpdateTime(FLOAT Time) { (void)Time; }
};

// One replicated property a list names: found by name in its defining
// class on first use, and again only after the object system started anew
// (the cached property is checked against the object table).
struct FRepField
{
	const TCHAR* Name;
	UProperty* Property = nullptr;
	INT ObjectIndex = INDEX_NONE;
	UClass* Owner = nullptr;

	explicit constexpr FRepField(const TCHAR* InName) : Name(InName) {}
	// The property in Owner, or null when Owner has no replicated
	// property of that name (a script part without it: never listed).
	UProperty* Find(UClass* Owner);
};

// Appends the replication index of element Element of the field's
// property (nothing when Owner lacks it); the cursor after it.
INT* AppendRep(INT* Ptr, FRepField& Field, UClass* Owner, INT Element = 0);

// Whether a class's own list runs: the class carries the native
// replication flag.
inline bool HasNativeReplication(UClass* Class)
{
	return Class && (Class->ClassFlags & CF_NativeReplication);
}

// The change tests: true when the current value must be sent.
inline bool RepByteDiffers(BYTE A, BYTE B)
{
	return A != B;
}
inline bool RepIntDiffers(INT A, INT B)
{
	return A != B;
}
inline bool RepBoolDiffers(DWORD WordA, DWORD WordB, DWORD Mask)
{
	return ((WordA ^ WordB) & Mask) != 0;
}
// Bit for bit: 0.0 and -0.0 differ, a NaN equals itself.
bool RepWordRefDiffers(const void* A, const void* B);
bool RepVectorDiffers(const FVector& A, const FVector& B);
bool RepRotatorDiffers(const FRotator& A, const FRotator& B);
bool RepNameDiffers(FName A, FName B);
// Ignoring case; a string without characters counts as empty.
bool RepStringDiffers(const FString& A, const FString& B);
// Sequence, bLoop or Rate.
bool RepAnimStateDiffers(const FAnimRep& A, const FAnimRep& B);
// When the map can name New: whether the two differ; when it cannot, the
// channel keeps the actor dirty and only a recent reference that is not
// null counts as a change (the peer gets null once and the object later).
bool RepObjectDiffers(UObject* New, UObject* Recent, UPackageMap* Map, FActorRepChannel* Channel);

// Appends the field when its class declares it and the value in Actor
// differs from Recent: by its kind's change test (a bool by its bit, an
// object by RepObjectDiffers, a string ignoring case, anything else bit
// for bit), element by element. For the members a script part declares
// that the native class does not name.
INT* AppendIfChanged(INT* Ptr, FRepField& Field, UClass* Owner, const UObject* Actor, const BYTE* Recent, UPackageMap* Map,
	FActorRepChannel* Channel);
