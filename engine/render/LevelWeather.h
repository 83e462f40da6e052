#pragma once

class FLevelSceneNode;

// The level's weather (streaks or flakes around the viewer), drawn at the
// end of a player's level draw outside the tactical view. Nothing is
// drawn until the weather effects exist.
void DrawLevelWeather(FLevelSceneNode* Node);
