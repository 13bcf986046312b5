"""Side-by-side benchmark of kavlen against other vector types; run ``python3.10 -m bench``."""
