#pragma once
// The lowest folder.
class AActor;
