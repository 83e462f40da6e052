#pragma once
#include "core/base/Types.h"

// What the main loop asks of the front end's profile store every frame:
// to advance its save-data request. The profile store (FProfileStore,
// reached through SaveProfileManager) will implement this and install
// itself with SetProfileStoreLink when it is first made; until then the
// base class has no request and does nothing.
class FProfileStoreLink
{
public:
	virtual ~FProfileStoreLink() = default;

	// The per-frame pump (FProfileStore::Update).
	virtual void Update() {}
};

// The profile store as the main loop sees it; never null.
extern FProfileStoreLink* ProfileStoreLink;
// Installs the profile store's link; null puts the do-nothing base back.
void SetProfileStoreLink(FProfileStoreLink* Link);
