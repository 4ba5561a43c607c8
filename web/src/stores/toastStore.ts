import { create } from 'zustand';
import { randomId } from '../lib/randomId';

export type ToastVariant = 'error' | 'success' | 'info';

interface Toast {
  id: string;
  /** Already in its final language: a notice keeps its words after a language change. */
  message: string;
  variant: ToastVariant;
}

export const TOAST_DURATION_MS = 5000;

interface ToastState {
  toasts: Toast[];
  addToast: (message: string, variant?: ToastVariant) => void;
  removeToast: (id: string) => void;
}

export const useToastStore = create<ToastState>()((set, get) => ({
  toasts: [],
  addToast: (message, variant = 'error') => {
    const id = randomId();
    set((state) => ({ toasts: [...state.toasts, { id, message, variant }] }));
    setTimeout(() => get().removeToast(id), TOAST_DURATION_MS);
  },
  removeToast: (id) =>
    set((state) => (state.toasts.some((t) => t.id === id) ? { toasts: state.toasts.filter((t) => t.id !== id) } : state)),
}));

/** For code outside components. */
export function addToast(message: string, variant?: ToastVariant): void {
  useToastStore.getState().addToast(message, variant);
}
