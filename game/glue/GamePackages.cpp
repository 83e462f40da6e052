#include "game/glue/GamePackages.h"
#include "engine/actor/SoundVolume.h"
#include "game/glue/GameClasses.h"
#include "game/glue/JexBaseNatives.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"
#include "game/pawns/InfantrySides.h"
#include "net/service/GameServiceRef.h"

namespace
{
	const FClassAccessor JexBaseClasses[] = {
		&UGameServiceRef::GetClassObject,
		&RegisterSoundVolumeClass,
		&RegisterGameClass<AjexPawn>,
		&RegisterGameClass<AjexPawnList>,
	};
	const FClassAccessor JexCharactersClasses[] = {
		&RegisterGameClass<AWargamePawn>,
		&RegisterGameClass<AInfantry>,
		&RegisterGameClass<AInfantryUSA>,
		&RegisterGameClass<AInfantryGermany>,
	};
}

const FNativePackage JexBasePackage = {
	JexBaseClasses, (INT)(sizeof(JexBaseClasses) / sizeof(JexBaseClasses[0])), JexBaseNativeLookups, JexBaseLookupCount};
const FNativePackage JexCharactersPackage = {
	JexCharactersClasses, (INT)(sizeof(JexCharactersClasses) / sizeof(JexCharactersClasses[0])), nullptr, 0};
const FNativePackage JexEffectsPackage = {nullptr, 0, nullptr, 0};
const FNativePackage JexAIPackage = {nullptr, 0, nullptr, 0};

const FNativePackage* const GamePackages[GamePackageCount] = {&JexBasePackage, &JexCharactersPackage, &JexEffectsPackage, &JexAIPackage};
