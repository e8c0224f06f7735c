// The caller's own library, which calls a function that nothing defines.
void notDefinedAnywhere();

void helperEntry() { notDefinedAnywhere(); }
