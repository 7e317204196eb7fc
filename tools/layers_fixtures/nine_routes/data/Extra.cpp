// Returns the constant 1 and includes nothing, so it stands alone.
int DataExtra() { return 1; }
