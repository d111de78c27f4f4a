"""A first look at korval: the module, its error type and its enumerations."""

import korval
from korval import Governing, KorvalError, WallMode

print(f"korval {korval.__version__}")
print("exports:", ", ".join(korval.__all__))
print("KorvalError derives from Exception:", issubclass(KorvalError, Exception))

# Enumeration values are shared objects that compare with their number.
print(repr(WallMode.Parois), "=", int(WallMode.Parois))
print("Governing.AreaMin == 4:", Governing.AreaMin == 4)
