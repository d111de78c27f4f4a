"""korval: analysis and design of beam cross-sections.

Everything lives in the compiled extension `korval._korval`; this package re-exports it.
"""

from korval import _korval
from korval._korval import *  # noqa: F401,F403
from korval._korval import __all__, __version__  # noqa: F401

library = _korval.library
