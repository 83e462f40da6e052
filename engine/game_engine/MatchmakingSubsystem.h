#pragma once
#include "core/object/CoreClasses.h"

// The engine's way to the online game service: the network code and the
// online-service bridge call it through the engine's reference
// (UGameEngine::Matchmaking). Nothing in this system makes an object of
// the class, so the reference stays null and every caller tests it
// first; a build that supplies the online service derives from it,
// makes the object and sets the reference. The service's operations do
// nothing here.
class UMatchmakingSubsystem : public USubsystem
{
	DECLARE_CLASS(UMatchmakingSubsystem, USubsystem, UObject)
public:
	// The script object that started the online service.
	UObject* ServiceRef = nullptr;
	static const FNativeMemberList MemberList;

	UMatchmakingSubsystem() {}

	// The online game service, in its order: starting it, and leaving the
	// network game this console is in (a rejected or kicked client, a
	// closed server connection).
	virtual void OnlineStart() {}
	virtual void LeaveRoom() {}

	void SetServiceRef(UObject* Ref) { ServiceRef = Ref; }
};
