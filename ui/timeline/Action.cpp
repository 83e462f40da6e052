/*
 * Deletes the owned actions in order, through their virtual destructor.
 */
#include "ui/timeline/Action.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelActionVector);

OrvelActionVector::~OrvelActionVector()
{
	for (OrvelAction* Action : Items)
		delete Action;
}
