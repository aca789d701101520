"""Where each part of a many-coloured model sits in its material's texture (u0, v0, u1, v1; v up).
The model generator maps faces into these rectangles and the texture generator paints them, so
one material draws a whole model (a renderer has one material)."""

# Bookshelf (shelf and its books) and the Books row
SHELF_WOOD = (0.0, 0.5, 1.0, 1.0)
SHELF_SPINES = (0.0, 0.0, 1.0, 0.5)
SPINE_COUNT = 16          # spines side by side in SHELF_SPINES

# Piano
PIANO_WOOD = (0.0, 0.5, 1.0, 1.0)
PIANO_IVORY = (0.0, 0.25, 1.0, 0.5)
PIANO_EBONY = (0.0, 0.0, 1.0, 0.25)

# Bed
BED_WOOD = (0.0, 0.5, 0.5, 1.0)
BED_LINEN = (0.5, 0.5, 1.0, 1.0)
BED_BLANKET = (0.0, 0.0, 1.0, 0.5)

# Girl
GIRL_DRESS = (0.0, 0.0, 1.0, 0.5)
GIRL_HAIR = (0.0, 0.5, 0.5, 1.0)
GIRL_SKIN = (0.5, 0.5, 1.0, 1.0)

# Rat (Fur)
FUR_COAT = (0.0, 0.5, 1.0, 1.0)       # round the body: the belly at u 0.25, the spine at 0.75
FUR_PINK = (0.0, 0.0, 0.5, 0.25)      # ears, feet, nose
FUR_TAIL = (0.0, 0.25, 0.5, 0.5)      # the scaly tail and the shanks
FUR_EYE = (0.5, 0.0, 1.0, 0.5)

# Giant head
HEAD_SKIN = (0.0, 0.25, 1.0, 1.0)
HEAD_EYE = (0.0, 0.0, 0.5, 0.25)
HEAD_MOUTH = (0.5, 0.0, 1.0, 0.25)

# Flowers
FLOWER_PETAL = (0.0, 0.5, 0.5, 1.0)
FLOWER_LEAF = (0.5, 0.5, 1.0, 1.0)
FLOWER_STEM = (0.0, 0.0, 0.5, 0.5)
FLOWER_WILTED = (0.5, 0.0, 1.0, 0.5)

# Lamps (LampGlass): the metal of the fitting and the glowing glass
LAMP_METAL = (0.0, 0.0, 0.5, 1.0)
LAMP_GLASS = (0.5, 0.0, 1.0, 1.0)

# Flower pot (Ceramic): the glazed pot and its soil
POT_CERAMIC = (0.0, 0.25, 1.0, 1.0)
POT_SOIL = (0.0, 0.0, 1.0, 0.25)

# Rune tablets: five glyphs side by side; a level picks glyph i with _MainTex_ST
# [0.2, 1, 0.2 * i, 0]
RUNE_GLYPHS = 5

# Brick: the loose brick uses one brick of the wall texture (rows of 0.1 m, 4 bricks a metre; row 4
# from the bottom is not offset)
BRICK_ONE = (0.012, 0.41, 0.238, 0.49)
