# Writes OUT: SIZE bytes of seeded pseudo-random letters and digits. The demo's update carries
# them as a data bundle so that its download and unpack take long enough to show progress;
# they compress poorly, so the package stays about as large.
string(RANDOM LENGTH ${SIZE} RANDOM_SEED 7 filler)
file(WRITE ${OUT} "${filler}")
