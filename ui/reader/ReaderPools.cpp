/*
 * Ties the reader's pool numbers to the pools of the pooled classes and switches those pools for a
 * document read. The enum, the class index table and the list in GetPool share one order, so a new
 * pool needs its entry at the same position in all three.
 */
#include "ui/reader/Reader.h"
#include "ui/action/ActionEventHandler.h"
#include "ui/action/Actions.h"
#include "ui/base/ClassPool.h"
#include "ui/base/Image.h"
#include "ui/control/ButtonElement.h"
#include "ui/control/EditBoxElement.h"
#include "ui/control/ListElement.h"
#include "ui/document/Page.h"
#include "ui/element/AreaElement.h"
#include "ui/element/BoxVisual.h"
#include "ui/element/ImageElement.h"
#include "ui/element/ShapeElements.h"
#include "ui/element/Visual.h"
#include "ui/text/StringTable.h"
#include "ui/text/Text.h"
#include "ui/timeline/Action.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Keyframe.h"
#include "ui/timeline/Symbol.h"

// Images have no class count, hence -1; loops that index the counts through this table must start
// at the area symbols. Positions and classes drift apart: button symbols are pool 3 with class 2,
// cursor symbols pool 4 with class 4.
const INT OrvelPoolClassIndex[ORVEL_POOL_COUNT] = {
	-1, 0, 1, 2, 4, 5, 6, 11, 12, 13, 15, 16, 17, 18, 20, 21, 22, 24, 25, 26, 27, 30, 31, 32, 33, 34, 35, 36, 37, 38, 55};

OrvelClassPool& OrvelReader::GetPool(INT Pool)
{
	static OrvelClassPool* const Pools[ORVEL_POOL_COUNT] = {
		&OrvelImage::Pool,
		&OrvelSymbol::Pool,
		&OrvelPage::Pool,
		&OrvelButtonSymbol::Pool,
		&OrvelCursorSymbol::Pool,
		&OrvelInstance::Pool,
		&OrvelInteractiveInstance::Pool,
		&OrvelTransformVisual::Pool,
		&OrvelBoxVisual::Pool,
		&OrvelTextVisual::Pool,
		&OrvelImageVisual::Pool,
		&OrvelRectVisual::Pool,
		&OrvelImageElement::Pool,
		&OrvelText::Pool,
		&OrvelRectShapeElement::Pool,
		&OrvelEditBoxElement::Pool,
		&OrvelListElement::Pool,
		&OrvelPlaceholderElement::Pool,
		&OrvelAreaElement::Pool,
		&OrvelAutonomousAreaElement::Pool,
		&OrvelButtonElement::Pool,
		&OrvelGotoFrameAction::Pool,
		&OrvelStopAction::Pool,
		&OrvelContinueAction::Pool,
		&OrvelPushPageAction::Pool,
		&OrvelPopPageAction::Pool,
		&OrvelActionEventHandler::Pool,
		&OrvelKeyframe::Pool,
		&OrvelActionVector::Pool,
		&OrvelKeyframeVector::Pool,
		&OrvelStringEntry::Pool,
	};
	// A number out of range falls back to the image pool.
	return *Pools[Pool >= 0 && Pool < ORVEL_POOL_COUNT ? Pool : 0];
}

void OrvelReader::ReservePool(INT Pool, INT Count)
{
	if (Count > 0)
		GetPool(Pool).Reserve(Count);
}

void OrvelReader::SetPoolActive(INT Pool, bool Active) { GetPool(Pool).SetActive(Active); }

void OrvelReader::SwitchPoolsOff()
{
	for (INT Pool = 0; Pool < ORVEL_POOL_COUNT; Pool++)
	{
		GetPool(Pool).SetActive(false);
		// Images are included: their pool went off after its loop, but its unused blocks are freed
		// only here.
		GetPool(Pool).ReleaseUnused();
	}
}
