// the level
