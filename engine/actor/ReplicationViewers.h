#pragma once
#include "core/math/Rotator.h"
#include "core/math/Vector.h"

class AActor;
class APlayerController;

// One local player of a client connection, as the server's replication
// pass sees it: the controller, the actor it views from and its camera.
struct FReplicationViewer
{
	APlayerController* Controller = nullptr;
	AActor* ViewActor = nullptr;
	FVector ViewLocation;
	FRotator ViewRotation;
};

// The viewers of one connection: its own player and its split-screen
// players (a connection carries at most four of them).
struct FReplicationViewers
{
	static constexpr INT MaxViewers = 5;
	FReplicationViewer Viewers[MaxViewers];
	INT Num = 0;
};
