-- Delivered by the demo's first update package: the content version the scripts report.
CONTENT_VERSION = 2
