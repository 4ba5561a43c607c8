import type { Announcements, ScreenReaderInstructions, UniqueIdentifier } from '@dnd-kit/core';
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';

export interface DragAccessibility {
  announcements: Announcements;
  screenReaderInstructions: ScreenReaderInstructions;
}

/**
 * What a screen reader hears while a list is reordered: the user's language, and each item by
 * the name the user knows (`nameOf` its sortable id), never the id itself.
 */
export function useDragAccessibility(nameOf: (id: UniqueIdentifier) => string): DragAccessibility {
  const { t } = useTranslation();
  return useMemo(
    () => ({
      screenReaderInstructions: { draggable: t('drag.instructions') },
      announcements: {
        onDragStart: ({ active }) => t('drag.pickedUp', { item: nameOf(active.id) }),
        // Over its own place (right after the pick-up) there is nothing new to say.
        onDragOver: ({ active, over }) =>
          over?.id === active.id
            ? undefined
            : over
              ? t('drag.over', { item: nameOf(active.id), target: nameOf(over.id) })
              : t('drag.notOver', { item: nameOf(active.id) }),
        onDragEnd: ({ active, over }) =>
          over
            ? t('drag.droppedOver', { item: nameOf(active.id), target: nameOf(over.id) })
            : t('drag.dropped', { item: nameOf(active.id) }),
        onDragCancel: ({ active }) => t('drag.cancelled', { item: nameOf(active.id) }),
      },
    }),
    [t, nameOf],
  );
}
