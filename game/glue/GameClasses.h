#pragma once
#include "core/object/Class.h"

// The registration of a game class (a class accessor of
// game/glue/GamePackages.h): the class object with its member list
// (core/object/NativeMembers.h), which its script part links against.
template<class T> UClass* RegisterGameClass()
{
	UClass* Class = T::GetClassObject();
	Class->NativeMembers = &T::MemberList;
	return Class;
}
